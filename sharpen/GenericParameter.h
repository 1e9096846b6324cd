// Typed parameters: every user-settable value (the command's sharpening
// parameters, the dialog's view preferences and brush settings) is one of
// these, owned by a CParameterSet.
//
// A parameter has a name (its registry value name and preset line name), a
// typed value with limits and a default, and reads and writes itself as a
// 4-byte registry value and as a line of preset text. All typed access goes
// through the base's virtual operations; each class implements those of its
// own type, and the others do nothing: asking a parameter for the wrong type
// leaves the caller's variable untouched.
//
// Results of Parse and Load: 0 success; -1 a value missing, unreadable or
// unparsable (the parameter keeps its previous value); -2 (colour only) a
// value read but outside the limits, replaced by the default.
#pragma once

#include "WinRegistry.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class CGenericParameter
{
  public:
    CGenericParameter();
    virtual ~CGenericParameter();

    // Writes the preset line: a tab, the name, " : ", the value, end of line.
    // The base writes nothing.
    virtual void Write(std::ostream& out) const;
    // Reads the value from the text of a preset line.
    virtual int Parse(const std::string& text);
    // Reads the value named after the parameter from an open key.
    virtual int Load(HKEY key);
    // Writes the value named after the parameter to an open key: 0, or -1
    // when the registry refuses the write.
    virtual int Save(HKEY key) const;
    // Ignored by every parameter class.
    virtual void SetString(const std::string& text);
    virtual void SetColor(COLORREF color);
    virtual void SetBool(bool value);
    // Float and integer setters clamp to [Minimum, Maximum].
    virtual void SetFloat(float value);
    virtual void SetInt(int value);
    virtual void GetColor(COLORREF& out) const;
    virtual void GetBool(bool& out) const;
    // Float and integer getters answer the value clamped to [Minimum, Maximum].
    virtual void GetFloat(float& out) const;
    virtual void GetInt(int& out) const;
    // An independent copy that the caller owns.
    virtual CGenericParameter* Clone() const;
    // Copies this parameter into a target of the same class; a target of
    // another class is left alone.
    virtual void CopyTo(CGenericParameter* target) const;
    // Set the value without any limit test and answer this parameter.
    virtual CGenericParameter* WithColor(COLORREF color);
    virtual CGenericParameter* WithBool(bool value);
    virtual CGenericParameter* WithFloat(float value);
    virtual CGenericParameter* WithInt(int value);
    virtual bool Equals(const CGenericParameter& other) const;
    virtual void ResetToDefault();

    std::string Name;         // the class's own name until the owner assigns one
    int32_t Flags = 3;        // 0 leaves the parameter out of preset text and the flagged reset
    int32_t RegistryType = 0; // registry value type used by Save
    int32_t Kind = 1;         // 1; 2 for colour parameters

  protected:
    CGenericParameter(const CGenericParameter&) = default;
    CGenericParameter& operator=(const CGenericParameter&) = default;

    // Writes "\t<name> : <value>" and the end of line.
    template <class T> void WriteLine(std::ostream& out, const T& value) const;
    // Reads the first four bytes of the parameter's value, accepting stored
    // data of up to maxBytes bytes (at most 64); false when the value is
    // missing, larger, or shorter than four bytes.
    bool ReadFourBytes(HKEY key, DWORD maxBytes, DWORD& out) const;
    // Writes four bytes with the parameter's registry type; 0 or -1.
    int WriteFourBytes(HKEY key, DWORD value) const;
};

class CBooleanParameter : public CGenericParameter
{
  public:
    CBooleanParameter();
    CBooleanParameter(const CBooleanParameter&) = default;

    void Write(std::ostream& out) const override;
    // Exactly "True" or "False" (case-sensitive) sets the value; any other
    // text leaves it. Always 0.
    int Parse(const std::string& text) override;
    // True exactly when the stored number is 1.
    int Load(HKEY key) override;
    int Save(HKEY key) const override;
    void SetBool(bool value) override;
    void SetInt(int value) override;
    void GetBool(bool& out) const override;
    void GetInt(int& out) const override;
    CGenericParameter* Clone() const override;
    void CopyTo(CGenericParameter* target) const override;
    CGenericParameter* WithBool(bool value) override;
    CGenericParameter* WithInt(int value) override;
    bool Equals(const CGenericParameter& other) const override;
    void ResetToDefault() override;

    bool Value = false;
    bool Default = false;
};

class CFloatParameter : public CGenericParameter
{
  public:
    CFloatParameter();
    CFloatParameter(const CFloatParameter&) = default;

    // The value in the stream's default float format ("12.5", "1e-07").
    void Write(std::ostream& out) const override;
    // Converted as the runtime's atof does, narrowed to single precision;
    // a result outside the limits, or not finite, answers -1.
    int Parse(const std::string& text) override;
    // The stored bits, without a limit test; bits that are not a finite
    // number answer -1.
    int Load(HKEY key) override;
    int Save(HKEY key) const override;
    void SetFloat(float value) override;
    void GetFloat(float& out) const override;
    CGenericParameter* Clone() const override;
    void CopyTo(CGenericParameter* target) const override;
    CGenericParameter* WithFloat(float value) override;
    void ResetToDefault() override;

    float Value = 0.0f;
    float Maximum = 0.0f;
    float Minimum = 0.0f;
    float Default = 0.0f;
};

class CIntegerParameter : public CGenericParameter
{
  public:
    CIntegerParameter();
    CIntegerParameter(const CIntegerParameter&) = default;

    void Write(std::ostream& out) const override;
    // Converted as the runtime's atoi does and stored without a limit test
    // (the getter bounds what users see). Always 0.
    int Parse(const std::string& text) override;
    // Accepts stored data of up to 64 bytes, takes the first four, without a
    // limit test.
    int Load(HKEY key) override;
    int Save(HKEY key) const override;
    void SetInt(int value) override;
    void GetInt(int& out) const override;
    CGenericParameter* Clone() const override;
    void CopyTo(CGenericParameter* target) const override;
    CGenericParameter* WithInt(int value) override;
    bool Equals(const CGenericParameter& other) const override;
    void ResetToDefault() override;

    int32_t Value = 0;
    int32_t Minimum = 0;
    int32_t Maximum = 0;
    int32_t Default = 0;
};

// Colours are 0x00BBGGRR (red in the low byte), compared as unsigned numbers.
class CColorParameter : public CGenericParameter
{
  public:
    CColorParameter();
    CColorParameter(const CColorParameter&) = default;

    // "Red r Green g Blue b".
    void Write(std::ostream& out) const override;
    // Tokens "Red" n "Green" n "Blue" n (blank or tab separated; each number
    // keeps its low 8 bits); a value outside the limits becomes the default
    // and answers -2.
    int Parse(const std::string& text) override;
    // A stored value outside the limits becomes the default and answers -2.
    int Load(HKEY key) override;
    int Save(HKEY key) const override;
    // No limit test.
    void SetColor(COLORREF color) override;
    void GetColor(COLORREF& out) const override;
    CGenericParameter* Clone() const override;
    CGenericParameter* WithColor(COLORREF color) override;
    bool Equals(const CGenericParameter& other) const override;
    void ResetToDefault() override;

    COLORREF Value = 0;
    COLORREF Minimum = 0;
    COLORREF Maximum = 0;
    COLORREF Default = 0;

  private:
    // The value becomes color, or the default when color lies outside the
    // limits; 0 or -2.
    int TakeLimited(COLORREF color);
};
