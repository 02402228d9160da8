// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for the presentation program that Windows opens a guide with: it
// writes the command line it was given, in UTF-8, to the file named by
// QUIZ_RECORD_FILE, so a test can see which document the system handed on,
// character for character.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include <string>

int main()
{
    wchar_t file[MAX_PATH];
    if (GetEnvironmentVariableW(L"QUIZ_RECORD_FILE", file, MAX_PATH) == 0)
        return 2;
    int count = 0;
    wchar_t **args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args)
        return 3;
    std::wstring text;
    for (int i = 1; i < count; ++i)
        text += std::wstring(args[i]) + L'\n';
    LocalFree(args);

    const int size
            = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), size, nullptr, nullptr);

    HANDLE out = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return 4;
    DWORD written = 0;
    const bool ok
            = WriteFile(out, utf8.data(), DWORD(utf8.size()), &written, nullptr) && written == utf8.size();
    CloseHandle(out);
    return ok ? 0 : 5;
}
