// The resource compiler: reads resource scripts and writes a resource
// container (ResourceContainer.h).
//
// Script format. A script is UTF-8 text of statements; '#' and "//" start a
// comment that runs to the end of the line. Tokens are names, numbers
// (decimal or 0x hexadecimal), quoted strings ("..." with the escapes \\ \"
// \n \r \t and \uXXXX or \U00XXXXXX for any character), and the marks { } ( )
// , | + - ~. Commas between numbers are optional. Wherever a number is
// expected an expression may stand: numbers and named constants (those of
// `define` and the platform's usual ones: WS_*, WS_EX_*, DS_*, SS_*, BS_*,
// ES_*, CBS_*, LBS_*, VK_*, VS_FF_*, VOS_*, VFT_*) joined by |, + and -, with
// unary - and ~, and parentheses. In a list of numbers a '-' set apart from
// the value before it but written against the one after it starts a new,
// negative value: "rect -5 -6 7 8" is four values, "ID - 1" and "ID-1" one.
// An ID is such an expression (an ordinal 1..65535) or a quoted name; a FILE
// is a quoted path relative to the script's folder.
//
//   language EXPR            language id of the resources that follow in
//                            this file (each file starts neutral, 0)
//   define NAME EXPR         a named constant for the rest of the compilation
//   strings { ID-EXPR "text" ... }
//                            string table entries (ids 0..65535, texts not
//                            empty), gathered into blocks of 16
//   version [ID] {           version information (default id 1)
//       fileversion A B C D      productversion A B C D
//       fileflagsmask EXPR  fileflags EXPR  fileos EXPR
//       filetype EXPR  filesubtype EXPR
//       stringfileinfo "040904b0" { "Name" "value" ... }
//       translation LANG CODEPAGE [LANG CODEPAGE ...]
//   }
//   dialog ID {              a dialog template; its own lines first:
//       rect X Y CX CY  style EXPR  exstyle EXPR  helpid EXPR
//       caption "text"  font POINTS "face" [weight EXPR] [italic] [charset EXPR]
//       menu ID  class ID
//     then its controls, each:
//       control "CLASS" id EXPR rect X Y CX CY [text "text" | textid EXPR]
//               [style EXPR] [exstyle EXPR] [helpid EXPR] [data FILE]
//   }                        a control's style is WS_CHILD | WS_VISIBLE when
//                            not given; a dialog's style is stored as given
//   accelerators ID { KEY COMMAND [virtkey|ascii|shift|control|alt|noinvert ...] ... }
//                            KEY: a one-character string or an EXPR (virtual
//                            key); a letter with virtkey is taken upper case
//   toolbar ID FILE size WIDTH HEIGHT { COMMAND | separator ... }
//                            the toolbar layout and its bitmap (a .bmp file)
//   bitmap ID FILE           a .bmp file, stored without its file header
//   icon ID FILE             an .ico file: its images and their group
//   cursor ID FILE           a .cur file: its images and their group
//   png ID FILE              type "PNG" (the file must be a PNG stream)
//   raw ID FILE [size W H]   type "RAW" (W x H x 4 bytes when a size is given)
//   rcdata ID FILE           type RT_RCDATA
//   resource TYPE ID FILE    any type: a quoted name or a number
#pragma once

#include "WinTypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rescompile
{
class CResourceCompiler
{
  public:
    CResourceCompiler();
    ~CResourceCompiler();
    CResourceCompiler(const CResourceCompiler&) = delete;
    CResourceCompiler& operator=(const CResourceCompiler&) = delete;

    // Compiles one script; false after an error (see Errors).
    bool CompileFile(const std::string& path);
    // Compiles every "*.rsrc" file of a folder, in file-name order.
    bool CompileDirectory(const std::string& path);
    // Compiles script text; files it names are looked up in `folder`.
    bool CompileText(const std::string& text, const std::string& displayName, const std::string& folder);
    // Writes the container of everything compiled and checks it by opening
    // it; false after an error.
    bool Finish(std::vector<BYTE>& container);

    // "file:line: message" for each error, in order.
    const std::vector<std::string>& Errors() const { return m_errors; }
    // Every file read (scripts and the files they name).
    const std::vector<std::string>& Dependencies() const { return m_dependencies; }

    struct CState;

  private:
    std::unique_ptr<CState> m_state;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_dependencies;
};
} // namespace rescompile
