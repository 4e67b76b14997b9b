// What Windows reads back from orvelo.exe: the version block, the icon 101
// with its seven PNG images and the manifest.
#include "check.h"
#include "windows_test_support.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Null gives an empty text and a unit of 128 or more becomes a question mark, so a wrong value
// still prints and fails against its plain ASCII expectation.
std::string narrow(const wchar_t *text)
{
    std::string out;
    for (; text && *text; ++text)
        out += *text < 128 ? static_cast<char>(*text) : '?';
    return out;
}

void versionBlock(const std::wstring &program)
{
    // The first call only measures, and zero means that no version block could be read.
    // VerQueryValueW hands out pointers into block, so block has to outlive them.
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), nullptr);
    std::vector<BYTE> block(size);
    if (!size || !GetFileVersionInfoW(program.c_str(), 0, size, block.data())) {
        check::fail("version block", "missing");
        return;
    }

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length) && fixed) {
        // The two 32-bit halves hold four 16-bit parts: 1.1.0 build 172 is 0x00010001 and
        // 0x000000ac. The cast comes before the shift because a DWORD cannot be shifted by 32.
        check::equal("fixed file version", (long long)fixed->dwFileVersionMS << 32 | fixed->dwFileVersionLS,
                     1LL << 48 | 1LL << 32 | 0 << 16 | 172);
        check::equal("fixed product version", (long long)fixed->dwProductVersionMS << 32 | fixed->dwProductVersionLS,
                     1LL << 48 | 1LL << 32 | 0 << 16 | 172);
    } else {
        check::fail("fixed version", "missing");
    }

    struct Translation
    {
        WORD language;
        WORD codePage;
    } *translation = nullptr;
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translation), &length)
        && length >= sizeof(Translation)) {
        check::equal("language", translation->language, 0x409);
        check::equal("code page", translation->codePage, 1252);
    } else {
        check::fail("translation", "missing");
    }

    const struct
    {
        const wchar_t *key;
        const char *expected;
    } strings[] = {
        {L"CompanyName", "Orvelo"},        {L"FileDescription", "Orvelo"},  {L"ProductName", "Orvelo"},
        {L"InternalName", "orvelo"},       {L"OriginalFilename", "orvelo.exe"}, {L"FileVersion", "1.1.0+172"},
        {L"ProductVersion", "1.1.0+172"},
    };
    for (const auto &entry : strings) {
        // The table's name is the pair checked above in hexadecimal: 0409 for the language and
        // 04e4 for code page 1252.
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + entry.key;
        wchar_t *value = nullptr;
        // A string that is not there leaves value null, which narrow turns into an empty text, so
        // the comparison below reports it.
        VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void **>(&value), &length);
        check::equal("version string " + narrow(entry.key), narrow(value), entry.expected);
    }
}

#pragma pack(push, 2)
// Packing to 2 bytes makes an entry 14 bytes long and puts the first one at offset 6. With natural
// alignment it would be 16 bytes at offset 8, and the entries would be read from the wrong places.
struct IconDirectoryEntry
{
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
struct IconDirectory
{
    WORD reserved;
    WORD type;
    WORD count;
    IconDirectoryEntry entries[1];
};
#pragma pack(pop)

// Takes the type before the name, the reverse of FindResourceW. A missing resource gives null and
// leaves size as it was. The result points into the loaded module, so it is valid until
// FreeLibrary and the caller does not free it.
const BYTE *resource(HMODULE module, const wchar_t *type, const wchar_t *name, DWORD *size)
{
    HRSRC found = FindResourceW(module, name, type);
    if (!found)
        return nullptr;
    *size = SizeofResource(module, found);
    return static_cast<const BYTE *>(LockResource(LoadResource(module, found)));
}

void icon(HMODULE module)
{
    DWORD size = 0;
    const auto *directory = reinterpret_cast<const IconDirectory *>(
        resource(module, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, MAKEINTRESOURCEW(101), &size));
    if (!directory) {
        check::fail("icon 101", "missing");
        return;
    }
    check::equal("icon images", directory->count, 7);
    const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
    // Bounded by the real count and by the table, so a wrong count is reported above without
    // running past either.
    for (int i = 0; i < directory->count && i < 7; ++i) {
        const IconDirectoryEntry &entry = directory->entries[i];
        const std::string where = "icon image " + std::to_string(i);
        // One byte cannot hold 256, so the format stores 0 for it; the last image depends on this.
        check::equal(where + " width", entry.width ? entry.width : 256, sizes[i]);
        check::equal(where + " height", entry.height ? entry.height : 256, sizes[i]);
        check::equal(where + " bits", entry.bitCount, 32);
        DWORD imageSize = 0;
        const BYTE *image = resource(module, MAKEINTRESOURCEW(3) /* RT_ICON */, MAKEINTRESOURCEW(entry.id), &imageSize);
        check::truth(where + " is PNG", image && imageSize > 8 && std::string(reinterpret_cast<const char *>(image), 8)
                                                                    == "\x89PNG\r\n\x1a\n",
                     "no PNG image");
        // The PNG header's own size: width and height at bytes 16 and 20, colour type 6 (RGBA, 8 bits).
        if (image && imageSize > 26) {
            // PNG stores numbers with the highest byte first: 0, 0, 1, 0 gives 256.
            const int width = image[16] << 24 | image[17] << 16 | image[18] << 8 | image[19];
            check::equal(where + " PNG width", width, sizes[i]);
            check::equal(where + " PNG depth and colour", image[24] << 8 | image[25], 8 << 8 | 6);
        }
    }
    // The system picks images out of it.
    HICON loaded = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(101), IMAGE_ICON, 48, 48, 0));
    check::truth("icon 101 loads at 48 pixels", loaded != nullptr, "LoadImage failed");
    // Loaded without LR_SHARED, so the icon belongs to this function and has to be destroyed.
    if (loaded)
        DestroyIcon(loaded);
}

void manifest(HMODULE module)
{
    DWORD size = 0;
    const BYTE *data = resource(module, MAKEINTRESOURCEW(24) /* RT_MANIFEST */, MAKEINTRESOURCEW(1), &size);
    if (!data) {
        check::fail("manifest", "missing");
        return;
    }
    // Built with the resource's size, because the data need not end in a null character.
    const std::string text(reinterpret_cast<const char *>(data), size);
    const char *expected[] = {
        "level=\"asInvoker\" uiAccess=\"false\"",
        ">PerMonitorV2</dpiAwareness>",
        "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",
    };
    for (const char *part : expected)
        check::truth(std::string("manifest holds ") + part, text.find(part) != std::string::npos, "not found");
}

} // namespace

int main()
{
    const std::wstring program = programFolder() + L"orvelo.exe";
    versionBlock(program);
    // Opened as data: no code of the program runs and its libraries are not loaded, yet the
    // resource functions accept the handle.
    HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        check::fail("orvelo.exe", "cannot be opened");
        return check::result();
    }
    icon(module);
    manifest(module);
    FreeLibrary(module);
    return check::result();
}
