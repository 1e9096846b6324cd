// The enable rule of a plug-in's registration ('enbl'): an expression over
// properties of the target document that tells whether the plug-in's menu
// entry is enabled for it, such as
//   in (PSHOP_ImageMode, GrayScaleMode, RGBMode,Gray16Mode,RGB48Mode)
//
// Understood here:
//   expression := or
//   or         := and { "||" and }
//   and        := not { "&&" not }
//   not        := "!" not | primary
//   primary    := "(" expression ")"
//               | "in" "(" value "," value { "," value } ")"
//                 (true when the first value equals one of the others)
//               | value [ ("==" | "!=" | "<" | "<=" | ">" | ">=") value ]
//   value      := integer | "true" | "false" | a mode name ("RGBMode", ...)
//               | PSHOP_ImageMode | PSHOP_ImageDepth | PSHOP_NumChannels
//               | PSHOP_HasTransparency | PSHOP_HasSelection
// A value alone is true when it is not 0. Names are case-sensitive; spaces
// are free. Anything else makes the rule unreadable, which the host treats
// as a rule that enables nothing.
#pragma once

#include <string>
#include <string_view>

// The document properties a rule can test.
struct CRuleDocument
{
    int mode = 0;     // HostImageMode
    int depth = 8;    // bits per sample
    int channels = 1; // samples per pixel, transparency included
    bool transparency = false;
    bool selection = false;
};

enum class RuleResult
{
    Enabled,
    Disabled,
    Unreadable,
};

// Evaluates the rule for the document. For Unreadable, `error` says where
// and why in one line.
RuleResult EvaluateEnableRule(std::string_view rule, const CRuleDocument& document, std::string& error);
