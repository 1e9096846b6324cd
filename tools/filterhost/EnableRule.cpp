#include "EnableRule.h"

#include "HostCodes.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>

namespace
{
// A recursive-descent evaluator; every parse function answers the value of
// what it read, or nothing once an error has been recorded.
class CRuleParser
{
  public:
    CRuleParser(std::string_view rule, const CRuleDocument& document) : m_rule(rule), m_document(document) {}

    std::optional<int64_t> Parse()
    {
        std::optional<int64_t> value = Or();
        SkipSpaces();
        if (value && m_pos != m_rule.size())
            return Fail("unexpected '" + std::string(m_rule.substr(m_pos, 12)) + "'");
        return value;
    }

    const std::string& Error() const { return m_error; }

  private:
    std::optional<int64_t> Fail(const std::string& why)
    {
        if (m_error.empty())
            m_error = why + " at column " + std::to_string(m_pos + 1);
        return std::nullopt;
    }

    void SkipSpaces()
    {
        while (m_pos < m_rule.size() && std::isspace(static_cast<unsigned char>(m_rule[m_pos])))
            ++m_pos;
    }

    bool Accept(std::string_view token)
    {
        SkipSpaces();
        if (m_rule.substr(m_pos, token.size()) != token)
            return false;
        m_pos += token.size();
        return true;
    }

    std::optional<int64_t> Or()
    {
        std::optional<int64_t> left = And();
        while (left && Accept("||"))
        {
            std::optional<int64_t> right = And();
            if (!right)
                return std::nullopt;
            left = (*left != 0 || *right != 0) ? 1 : 0;
        }
        return left;
    }

    std::optional<int64_t> And()
    {
        std::optional<int64_t> left = Not();
        while (left && Accept("&&"))
        {
            std::optional<int64_t> right = Not();
            if (!right)
                return std::nullopt;
            left = (*left != 0 && *right != 0) ? 1 : 0;
        }
        return left;
    }

    std::optional<int64_t> Not()
    {
        SkipSpaces();
        if (m_rule.substr(m_pos, 2) != "!=" && Accept("!"))
        {
            std::optional<int64_t> value = Not();
            return value ? std::optional<int64_t>(*value == 0 ? 1 : 0) : std::nullopt;
        }
        return Primary();
    }

    std::optional<int64_t> Primary()
    {
        if (Accept("("))
        {
            std::optional<int64_t> value = Or();
            if (value && !Accept(")"))
                return Fail("missing ')'");
            return value;
        }
        std::string word = PeekWord();
        if (word == "in")
        {
            m_pos += word.size();
            return InList();
        }
        std::optional<int64_t> left = Value();
        if (!left)
            return std::nullopt;
        static constexpr std::string_view kOperators[] = {"==", "!=", "<=", ">=", "<", ">"};
        for (std::string_view op : kOperators)
        {
            if (!Accept(op))
                continue;
            std::optional<int64_t> right = Value();
            if (!right)
                return std::nullopt;
            bool result = op == "=="   ? *left == *right
                          : op == "!=" ? *left != *right
                          : op == "<=" ? *left <= *right
                          : op == ">=" ? *left >= *right
                          : op == "<"  ? *left < *right
                                       : *left > *right;
            return result ? 1 : 0;
        }
        return left;
    }

    // in (subject, candidate, candidate, ...): true when the subject equals
    // one of the candidates.
    std::optional<int64_t> InList()
    {
        if (!Accept("("))
            return Fail("'(' expected after 'in'");
        std::optional<int64_t> subject = Value();
        if (!subject)
            return std::nullopt;
        bool found = false;
        int candidates = 0;
        while (Accept(","))
        {
            std::optional<int64_t> candidate = Value();
            if (!candidate)
                return std::nullopt;
            found = found || *candidate == *subject;
            ++candidates;
        }
        if (candidates == 0)
            return Fail("'in' needs at least one value after its subject");
        if (!Accept(")"))
            return Fail("',' or ')' expected");
        return found ? 1 : 0;
    }

    std::string PeekWord()
    {
        SkipSpaces();
        size_t end = m_pos;
        while (end < m_rule.size() &&
               (std::isalnum(static_cast<unsigned char>(m_rule[end])) || m_rule[end] == '_'))
            ++end;
        return std::string(m_rule.substr(m_pos, end - m_pos));
    }

    std::optional<int64_t> Value()
    {
        std::string word = PeekWord();
        if (word.empty())
            return Fail(m_pos < m_rule.size() ? "unexpected '" + std::string(1, m_rule[m_pos]) + "'"
                                              : std::string("the rule ends early"));
        if (std::isdigit(static_cast<unsigned char>(word[0])))
        {
            int64_t number = 0;
            auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), number);
            if (ec != std::errc() || ptr != word.data() + word.size())
                return Fail("bad number '" + word + "'");
            m_pos += word.size();
            return number;
        }
        std::optional<int64_t> value = Name(word);
        if (!value)
            return Fail("unknown name '" + word + "'");
        m_pos += word.size();
        return value;
    }

    std::optional<int64_t> Name(const std::string& word) const
    {
        if (word == "true")
            return 1;
        if (word == "false")
            return 0;
        if (word == "PSHOP_ImageMode")
            return m_document.mode;
        if (word == "PSHOP_ImageDepth")
            return m_document.depth;
        if (word == "PSHOP_NumChannels")
            return m_document.channels;
        if (word == "PSHOP_HasTransparency")
            return m_document.transparency ? 1 : 0;
        if (word == "PSHOP_HasSelection")
            return m_document.selection ? 1 : 0;
        if (std::optional<int> mode = HostModeFromRuleName(word))
            return *mode;
        return std::nullopt;
    }

    std::string_view m_rule;
    const CRuleDocument& m_document;
    size_t m_pos = 0;
    std::string m_error;
};
} // namespace

RuleResult EvaluateEnableRule(std::string_view rule, const CRuleDocument& document, std::string& error)
{
    CRuleParser parser(rule, document);
    std::optional<int64_t> value = parser.Parse();
    if (!value)
    {
        error = parser.Error();
        return RuleResult::Unreadable;
    }
    return *value != 0 ? RuleResult::Enabled : RuleResult::Disabled;
}
