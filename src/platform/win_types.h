/*
 * Windows constants that the program's logic passes, returns and compares, grouped by the call or
 * structure they belong to. Flag groups are bits combined with OR; dispositions, error codes,
 * types and results are plain values compared for equality.
 */
#pragma once
// The Windows constants the program's logic is written against. Kept to the
// values the real system uses so that stored data and messages match.
#include <cstdint>

namespace lv::win {

// File attributes.
inline constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
// Attribute bits combine with OR: read-only and hidden is 0x01 | 0x02 = 0x03; NORMAL means no
// other bit and is not combined.
inline constexpr std::uint32_t FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr std::uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;
// A symbolic link (Windows: a junction or link), never followed by deletes.
inline constexpr std::uint32_t FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
// All 32 bits set, the failure value of GetFileAttributesA; test for it before any single bit,
// since every bit reads as set in it.
inline constexpr std::uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

// MoveFileExA flags.
inline constexpr std::uint32_t MOVEFILE_REPLACE_EXISTING = 0x1;
// Bits that combine with OR; COPY_ALLOWED lets a move to another volume be done as a copy and a
// delete.
inline constexpr std::uint32_t MOVEFILE_COPY_ALLOWED = 0x2;
inline constexpr std::uint32_t MOVEFILE_WRITE_THROUGH = 0x8;

// CreateFileA access and dispositions.
inline constexpr std::uint32_t GENERIC_READ = 0x80000000u;
// Access rights are high bits, so read and write is 0xC0000000; the dispositions after them are
// distinct values, one per call.
inline constexpr std::uint32_t GENERIC_WRITE = 0x40000000u;
inline constexpr std::uint32_t CREATE_NEW = 1;
inline constexpr std::uint32_t CREATE_ALWAYS = 2;
inline constexpr std::uint32_t OPEN_EXISTING = 3;
inline constexpr std::uint32_t OPEN_ALWAYS = 4;
inline constexpr std::uint32_t TRUNCATE_EXISTING = 5;

// GetLastError codes.
inline constexpr std::uint32_t ERROR_SUCCESS = 0;
inline constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::uint32_t ERROR_PATH_NOT_FOUND = 3;
inline constexpr std::uint32_t ERROR_ACCESS_DENIED = 5;
inline constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;
inline constexpr std::uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr std::uint32_t ERROR_WRITE_PROTECT = 19;
inline constexpr std::uint32_t ERROR_NOT_SAME_DEVICE = 17;
inline constexpr std::uint32_t ERROR_SHARING_VIOLATION = 32;
inline constexpr std::uint32_t ERROR_FILE_EXISTS = 80;
inline constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::uint32_t ERROR_DISK_FULL = 112;
inline constexpr std::uint32_t ERROR_INVALID_NAME = 123;
inline constexpr std::uint32_t ERROR_DIR_NOT_EMPTY = 145;
inline constexpr std::uint32_t ERROR_ALREADY_EXISTS = 183;
inline constexpr std::uint32_t ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr std::uint32_t ERROR_NO_MORE_FILES = 18;
inline constexpr std::uint32_t ERROR_DIRECTORY = 267;
inline constexpr std::uint32_t ERROR_GEN_FAILURE = 31;
inline constexpr std::uint32_t ERROR_CALL_NOT_IMPLEMENTED = 120;
inline constexpr std::uint32_t ERROR_BAD_PATHNAME = 161;
// MORE_DATA says a buffer was too small; NO_MORE_ITEMS ends an enumeration rather than reporting a
// fault.
inline constexpr std::uint32_t ERROR_MORE_DATA = 234;
inline constexpr std::uint32_t ERROR_NO_MORE_ITEMS = 259;
inline constexpr std::uint32_t ERROR_BADDB = 1009;
inline constexpr std::uint32_t ERROR_OPERATION_ABORTED = 995;
inline constexpr std::uint32_t ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr std::uint32_t ERROR_INSTALL_USEREXIT = 1602;
inline constexpr std::uint32_t ERROR_INSTALL_FAILURE = 1603;
inline constexpr std::uint32_t ERROR_UNKNOWN_PRODUCT = 1605;
inline constexpr std::uint32_t ERROR_UNKNOWN_PROPERTY = 1608;
inline constexpr std::uint32_t ERROR_INSTALL_PACKAGE_OPEN_FAILED = 1619;
inline constexpr std::uint32_t ERROR_INSTALL_PACKAGE_INVALID = 1620;
inline constexpr std::uint32_t ERROR_INVALID_COMMAND_LINE = 1639;

// Registry value types.
inline constexpr std::uint32_t REG_NONE = 0;
// Type codes kept with each registry value; REG_EXPAND_SZ text holds %NAME% references to be
// expanded when read.
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;

// Windows Installer installation contexts and install states.
inline constexpr int MSIINSTALLCONTEXT_USERMANAGED = 1;
// Contexts are distinct bits, so a set of them is their OR: 1 | 2 | 4 = 7 names all three.
inline constexpr int MSIINSTALLCONTEXT_USERUNMANAGED = 2;
inline constexpr int MSIINSTALLCONTEXT_MACHINE = 4;
inline constexpr int INSTALLSTATE_ABSENT = 2;
inline constexpr int INSTALLSTATE_DEFAULT = 5;
inline constexpr int INSTALLLEVEL_DEFAULT = 0;
// ERROR_BAD_FORMAT answers a version block cut short at a file's end, ERROR_FILE_INVALID a file
// without a valid block or one that is no shell link.
inline constexpr std::uint32_t ERROR_BAD_FORMAT = 11;
inline constexpr std::uint32_t ERROR_BAD_EXE_FORMAT = 193;
inline constexpr std::uint32_t ERROR_FILE_INVALID = 1006;

// _spawnl modes.
inline constexpr int _P_WAIT = 0;
// _P_WAIT returns the child's exit code after it ends; _P_NOWAIT returns at once.
inline constexpr int _P_NOWAIT = 1;

// ShellExecuteA results at or below 32 are failures with these codes.
inline constexpr int SE_ERR_OUT_OF_RESOURCES = 0;
// ShellExecuteA succeeds with a value above 32; several of these share their numbers with the
// error codes above: 2, 3, 5, 8, 11.
inline constexpr int SE_ERR_FNF = 2;
inline constexpr int SE_ERR_PNF = 3;
inline constexpr int SE_ERR_ACCESSDENIED = 5;
inline constexpr int SE_ERR_OOM = 8;
inline constexpr int SE_ERR_BAD_FORMAT = 11;
inline constexpr int SE_ERR_SHARE = 26;
inline constexpr int SE_ERR_ASSOCINCOMPLETE = 27;
inline constexpr int SE_ERR_NOASSOC = 31;
inline constexpr int SE_ERR_DLLNOTFOUND = 32;

// ShowWindow commands.
inline constexpr int SW_SHOWNORMAL = 1;
// SHOWNORMAL also restores a minimized or maximized window to its normal size; SHOW keeps its
// current size.
inline constexpr int SW_SHOW = 5;

// SHGetFolderPathA folders.
inline constexpr int CSIDL_PERSONAL = 5;
inline constexpr int CSIDL_COMMON_PROGRAMS = 23;
inline constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 25;

// Window messages.
inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_WININICHANGE = 0x001A;
inline constexpr unsigned WM_COMMAND = 0x0111;

// VS_FIXEDFILEINFO values.
inline constexpr std::uint32_t VS_FFI_SIGNATURE = 0xFEEF04BDu;
// 0x00010000 is structure version 1.0: high word 1, low word 0.
inline constexpr std::uint32_t VS_FFI_STRUCVERSION = 0x00010000u;
// The six defined flag bits, 0x01 to 0x20; PRIVATEBUILD (0x08) lies inside, so masking keeps it.
inline constexpr std::uint32_t VS_FFI_FILEFLAGSMASK = 0x0000003Fu;
inline constexpr std::uint32_t VS_FF_PRIVATEBUILD = 0x08;
// VOS_NT (4) in the high word and VOS__WINDOWS32 (4) in the low word.
inline constexpr std::uint32_t VOS_NT_WINDOWS32 = 0x00040004u;
inline constexpr std::uint32_t VFT_APP = 1;
inline constexpr std::uint32_t VFT_DLL = 2;

// Drive types of a shell link's volume.
inline constexpr std::uint32_t DRIVE_FIXED = 3;

// WinINet error codes (GetLastError after an internet call).
inline constexpr std::uint32_t ERROR_INTERNET_TIMEOUT = 12002;
inline constexpr std::uint32_t ERROR_INTERNET_INTERNAL_ERROR = 12004;
inline constexpr std::uint32_t ERROR_INTERNET_INVALID_URL = 12005;
inline constexpr std::uint32_t ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;
inline constexpr std::uint32_t ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
inline constexpr std::uint32_t ERROR_INTERNET_OPERATION_CANCELLED = 12017;
inline constexpr std::uint32_t ERROR_INTERNET_CANNOT_CONNECT = 12029;
inline constexpr std::uint32_t ERROR_INTERNET_CONNECTION_ABORTED = 12030;
inline constexpr std::uint32_t ERROR_INTERNET_CONNECTION_RESET = 12031;
inline constexpr std::uint32_t ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;

// MessageBoxA styles and results.
inline constexpr unsigned MB_OK = 0x0;
// Buttons sit in the low nibble and icons in the next, combined by OR: MB_YESNO | MB_ICONQUESTION
// = 0x24.
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
// MessageBoxA returns the pressed button: IDYES or IDNO after MB_YESNO, IDOK or IDCANCEL after
// MB_OKCANCEL.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Longest path the ANSI file functions take (with its terminating NUL).
inline constexpr int MAX_PATH = 260;

}  // namespace lv::win
