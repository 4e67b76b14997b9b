// The host's text rules on the real Windows functions (under wine): toUtf8
// with invalid characters as errors and its 32,767-unit limit, and the
// system's splitting of a command line into entry-point arguments.
#include "check.h"
#include "command_line.h"

#include <string>
#include <vector>

using orvelo::host::entryArgumentsOf;
using orvelo::host::toUtf8;

namespace {

// The brackets keep empty arguments and boundaries visible: an empty one and "x" give "[][x]", and
// "a b" differs from "a" and "b".
std::string joined(const std::vector<std::string> &arguments)
{
    std::string out;
    for (const std::string &argument : arguments)
        out += "[" + argument + "]";
    return out;
}

void toUtf8Cases()
{
    struct Case
    {
        const char *name;
        std::wstring text;
        std::string expected;
    };
    // Surrogates are added as single wchar_t values because a literal may not name an unpaired
    // one. One invalid unit empties the whole result, also the valid letters around it.
    const Case cases[] = {
        {"empty", L"", ""},
        {"ascii", L"offscreen", "offscreen"},
        {"accent and emoji", L"\u00e9\U0001F3AC", "\xc3\xa9\xf0\x9f\x8e\xac"},
        {"unpaired high surrogate", std::wstring(L"a") + wchar_t(0xD83C) + L"b", ""},
        {"unpaired low surrogate at the end", std::wstring(L"a") + wchar_t(0xDFAC), ""},
        {"surrogates in the wrong order", std::wstring{wchar_t(0xDFAC), wchar_t(0xD83C)}, ""},
        {"40,000 units: the first 32,767", std::wstring(40000, L'x'), std::string(32767, 'x')},
        {"32,767 units", std::wstring(32767, L'y'), std::string(32767, 'y')},
    };
    for (const Case &c : cases)
        check::equal(std::string("toUtf8 ") + c.name, toUtf8(c.text.c_str()), c.expected);
    // Outside the table because a std::wstring cannot hold a null pointer.
    check::equal("toUtf8 of no text", toUtf8(nullptr), "");

    // A surrogate pair cut by the limit leaves an unpaired half: no text.
    std::wstring cut(32766, L'z');
    // On Windows this character takes two units, making 32,768 in all. The limit of 32,767 keeps
    // the 32,766 letters and only the first half of the pair.
    cut += L"\U0001F3AC";
    check::equal("toUtf8 of a pair cut at the limit", toUtf8(cut.c_str()), "");
}

void commandLineCases()
{
    struct Case
    {
        const char *name;
        std::wstring commandLine;
        std::vector<std::string> expected;
    };
    // Backslashes count only before a quote. An even number is halved and the quote delimits, so
    // two give one; an odd number is halved and the quote is kept, so three give one and a quote.
    // The program's name is never among the results.
    const Case cases[] = {
        {"program only", L"orvelo.exe", {}},
        {"quoted program with a blank", L"\"C:\\Program Files\\Orvelo\\orvelo.exe\" a", {"a"}},
        {"a blank inside quotes", L"orvelo.exe a \"b c\"", {"a", "b c"}},
        {"two options", L"orvelo.exe -platform offscreen", {"-platform", "offscreen"}},
        {"empty quotes", L"orvelo.exe \"\" x", {"", "x"}},
        {"backslashes before no quote stay", L"orvelo.exe C:\\a\\\\b", {"C:\\a\\\\b"}},
        {"escaped quote", L"orvelo.exe a\\\"b", {"a\"b"}},
        {"even backslashes before a quote", L"orvelo.exe \"a\\\\\" b", {"a\\", "b"}},
        {"odd backslashes before a quote", L"orvelo.exe \"a\\\\\\\" b\"", {"a\\\" b"}},
        {"tabs and runs of blanks", L"orvelo.exe \t a    b", {"a", "b"}},
        {"not ASCII", L"orvelo.exe \u00e9\U0001F3AC", {"\xc3\xa9\xf0\x9f\x8e\xac"}},
        {"an invalid one is empty, in its place", std::wstring(L"orvelo.exe a ") + wchar_t(0xD800) + L" b",
         {"a", "", "b"}},
    };
    // Both sides go through joined, so a wrong split shows as text in the failure.
    for (const Case &c : cases)
        check::equal(std::string("arguments: ") + c.name, joined(entryArgumentsOf(c.commandLine.c_str())), joined(c.expected));
}

} // namespace

int main()
{
    toUtf8Cases();
    commandLineCases();
    return check::result();
}
