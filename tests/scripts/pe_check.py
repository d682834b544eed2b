"""Checks the headers, imports and resources of the built netglance.exe against what a Windows
user can trust it to be: a table of expectations, one "ok:" or "FAIL:" line each.

    pe_check.py <netglance.exe> <project version> <objdump>

Exits 0 when every expectation holds, 1 otherwise.
"""
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

import pefile

exe, version, objdump = sys.argv[1:4]
pe = pefile.PE(exe)
F = pefile.DLL_CHARACTERISTICS

failures = 0


def expect(holds, what, got=None):
    global failures
    if holds:
        print(f"ok:   {what}")
    else:
        failures += 1
        print(f"FAIL: {what}" + (f" (got {got})" if got is not None else ""))


def resources(type_id):
    """{(id, language): bytes} of one resource type."""
    found = {}
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in directory.entries if directory is not None else []:
        if kind.id != type_id:
            continue
        for entry in kind.directory.entries:
            for language in entry.directory.entries:
                data = language.data.struct
                found[(entry.id, language.id)] = pe.get_data(data.OffsetToData, data.Size)
    return found


# The image itself.
expect(pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"], "machine i386",
       hex(pe.FILE_HEADER.Machine))
expect(pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
       "GUI subsystem", pe.OPTIONAL_HEADER.Subsystem)
# The oldest Windows it runs on, as README.txt names it: XP SP3, 5.1.
for field, what in (("Subsystem", "subsystem"), ("OperatingSystem", "OS")):
    got = (getattr(pe.OPTIONAL_HEADER, f"Major{field}Version"), getattr(pe.OPTIONAL_HEADER, f"Minor{field}Version"))
    expect(got == (5, 1), f"{what} version 5.1 (Windows XP)", got)
characteristics = pe.OPTIONAL_HEADER.DllCharacteristics
for flag in ("DYNAMIC_BASE", "NX_COMPAT", "NO_SEH", "TERMINAL_SERVER_AWARE"):
    expect(characteristics & F["IMAGE_DLLCHARACTERISTICS_" + flag], f"{flag} set", hex(characteristics))
relocations = pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
reloc_sections = [s for s in pe.sections if s.Name.rstrip(b"\0") == b".reloc"]
fixups = sum(len(block.entries) for block in getattr(pe, "DIRECTORY_ENTRY_BASERELOC", []))
expect(reloc_sections and reloc_sections[0].SizeOfRawData > 0 and relocations.Size > 0 and fixups > 0,
       "a non-empty .reloc: the image can be moved (ASLR)", f"{fixups} fixups")
expect(not (pe.FILE_HEADER.Characteristics & pefile.IMAGE_CHARACTERISTICS["IMAGE_FILE_RELOCS_STRIPPED"]),
       "relocations not stripped")
expect(pe.FILE_HEADER.TimeDateStamp == 0, "time stamp 0 (reproducible)", pe.FILE_HEADER.TimeDateStamp)
expect(pe.OPTIONAL_HEADER.CheckSum != 0 and pe.verify_checksum(), "a valid checksum",
       hex(pe.OPTIONAL_HEADER.CheckSum))

# NO_SEH must be true: no code of the image registers an exception handler, which on x86 means
# linking a record into the chain at fs:[0].
disassembly = subprocess.run([objdump, "-d", exe], capture_output=True, text=True, check=True).stdout
seh_lines = [line.strip() for line in disassembly.splitlines() if re.search(r"%fs:0x0(?![0-9a-fx])", line)]
expect(not seh_lines, "no instruction touches the SEH chain at fs:[0]", seh_lines[:3])

# Imports: only what Windows maps before any folder is searched (KnownDLLs), and comctl32,
# which the manifest takes from the side-by-side store.
wanted = {"KERNEL32.DLL", "USER32.DLL", "GDI32.DLL", "SHELL32.DLL", "COMCTL32.DLL", "MSVCRT.DLL"}
imported = {entry.dll.decode().upper() for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])}
expect(imported == wanted, "imports exactly " + ", ".join(sorted(wanted)), sorted(imported))
by_ordinal = [f"{entry.dll.decode()}#{imp.ordinal}" for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])
              for imp in entry.imports if imp.import_by_ordinal]
expect(not by_ordinal, "no import by ordinal", by_ordinal)
expect(not hasattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT"), "no delay-loaded imports")

# Every imported function is one that Windows XP SP3 has (comctl32's from its version 6, which
# the manifest asks for; SetDllDirectoryW since XP SP1): an import XP lacks would keep the exe
# from starting there at all. A new import is checked against XP and added here, or looked up at
# run time with GetProcAddress and done without where it is missing.
on_xp = {
    "COMCTL32.DLL": "DefSubclassProc GetWindowSubclass InitCommonControlsEx RemoveWindowSubclass SetWindowSubclass",
    "GDI32.DLL": "BitBlt CreateCompatibleDC CreateDIBSection CreateFontIndirectW CreateSolidBrush DeleteDC "
                 "DeleteObject GdiFlush GetObjectA GetObjectW GetStockObject GetTextMetricsW SelectObject "
                 "SetBkColor SetTextColor",
    "KERNEL32.DLL": "DeleteCriticalSection EnterCriticalSection ExitProcess FreeLibrary GetCurrentProcess "
                    "GetLastError GetModuleHandleA GetModuleHandleW GetProcAddress GetStartupInfoA "
                    "GetSystemDirectoryW GetTickCount HeapAlloc HeapCreate HeapDestroy HeapFree "
                    "InitializeCriticalSection LeaveCriticalSection LoadLibraryA LoadLibraryW "
                    "MultiByteToWideChar SetDllDirectoryW SetUnhandledExceptionFilter Sleep TerminateProcess "
                    "TlsGetValue VirtualProtect VirtualQuery WideCharToMultiByte",
    "MSVCRT.DLL": "__getmainargs __initenv __p__acmdln __p__commode __p__fmode __set_app_type __setusermatherr "
                  "_amsg_exit _cexit _initterm _iob _onexit _setjmp3 abort calloc exit fprintf free fwrite "
                  "malloc memcmp memcpy memmove signal strcmp strlen strncmp vfprintf wcslen longjmp",
    "SHELL32.DLL": "ExtractIconW Shell_NotifyIconA",
    "USER32.DLL": "AdjustWindowRectEx BeginPaint CreateAcceleratorTableA CreateWindowExW DefWindowProcW "
                  "DestroyAcceleratorTable DestroyIcon DestroyWindow DispatchMessageA DrawStateA DrawTextW EndPaint "
                  "FillRect GetActiveWindow GetClientRect GetDC GetFocus GetMessageA GetNextDlgTabItem "
                  "GetSystemMetrics InvalidateRect LoadCursorA LoadIconA MsgWaitForMultipleObjects "
                  "RedrawWindow RegisterClassExW RegisterWindowMessageW ReleaseDC SendMessageW SetClassLongA "
                  "SetFocus SetTimer SetWindowLongA SetWindowTextW ShowWindow TranslateAcceleratorA "
                  "TranslateMessage UnregisterClassW UpdateWindow",
}
beyond_xp = [f"{entry.dll.decode()}!{imp.name.decode()}" for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])
             for imp in entry.imports if imp.name is not None
             and imp.name.decode() not in on_xp.get(entry.dll.decode().upper(), "").split()]
expect(not beyond_xp, "every imported function is one Windows XP SP3 has", beyond_xp)

# The manifest.
manifests = resources(pefile.RESOURCE_TYPE["RT_MANIFEST"])
expect(list(manifests) == [(1, 1033)], "one manifest, id 1, language 1033", list(manifests))
manifest = ET.fromstring(next(iter(manifests.values()), b"<none/>"))
asm1, asm3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
compat = "{urn:schemas-microsoft-com:compatibility.v1}"
level = manifest.find(f"{asm3}trustInfo/{asm3}security/{asm3}requestedPrivileges/{asm3}requestedExecutionLevel")
expect(level is not None and level.get("level") == "asInvoker" and level.get("uiAccess") == "false",
       "requestedExecutionLevel asInvoker, uiAccess false", None if level is None else level.attrib)
supported = {os.get("Id").lower() for os in manifest.iter(f"{compat}supportedOS")}
systems = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  # Vista
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10 and 11
}
expect(supported == systems, "supportedOS: Vista, 7, 8, 8.1, 10/11", sorted(supported))
controls = [a.attrib for a in manifest.iter(f"{asm1}assemblyIdentity")
            if a.get("name") == "Microsoft.Windows.Common-Controls"]
expect(controls == [{"type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
                     "processorArchitecture": "X86", "publicKeyToken": "6595b64144ccf1df", "language": "*"}],
       "depends on Common Controls 6.0.0.0 (X86)", controls)
expect(not any("dpiAware" in element.tag or "dpiAwareness" in element.tag for element in manifest.iter()),
       "no DPI awareness declared (fixed-pixel window)")

# The version block.
strings = {}
for info in getattr(pe, "FileInfo", []):
    for entry in info:
        for table in getattr(entry, "StringTable", []):
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
fixed = pe.VS_FIXEDFILEINFO[0] if hasattr(pe, "VS_FIXEDFILEINFO") else None
numbers = [int(part) for part in version.split(".")] + [0]
expect(fixed is not None and (fixed.FileVersionMS, fixed.FileVersionLS) ==
       ((numbers[0] << 16) | numbers[1], (numbers[2] << 16) | numbers[3]),
       f"fixed file version {version}.0")
for key, value in (("FileVersion", version), ("ProductVersion", version), ("ProductName", "netglance"),
                   ("OriginalFilename", "netglance.exe")):
    expect(strings.get(key) == value, f"{key} is {value}", strings.get(key))
for key in ("FileDescription", "LegalCopyright"):
    expect(bool(strings.get(key)), f"{key} is there", strings.get(key))
# The words Windows' installer detection looks for.
alarming = [f"{k}={v}" for k, v in strings.items() if re.search(r"install|setup|update|patch", v, re.I)]
expect(not alarming, "no version text an installer detector reacts to", alarming)

# The icon: group 1, with an image of each size Windows asks for (the caption and notification
# area at 100%, 125% and 150%, Alt+Tab, Explorer's medium and large views); up to 48x48 a 32-bit
# bitmap, which every Windows reads, and 256x256 as PNG, as Windows expects that size. Each image
# is read back and must be what the group says it is.
def icon_image(data, size):
    """What is wrong with one RT_ICON's bytes as a size x size image, or None."""
    if size == 256:
        if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
            return "not a PNG"
        width, height = int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")
        bits, colour = data[24], data[25]
        return None if (width, height, bits, colour) == (256, 256, 8, 6) else f"PNG {width}x{height}, {bits}-bit type {colour}"
    if int.from_bytes(data[0:4], "little") != 40:
        return "no BITMAPINFOHEADER"
    width, height = int.from_bytes(data[4:8], "little", signed=True), int.from_bytes(data[8:12], "little", signed=True)
    bits = int.from_bytes(data[14:16], "little")
    return None if (width, height, bits) == (size, 2 * size, 32) else f"bitmap {width}x{height}/2, {bits}-bit"


groups = resources(pefile.RESOURCE_TYPE["RT_GROUP_ICON"])
icons = {name: data for (name, _), data in resources(pefile.RESOURCE_TYPE["RT_ICON"]).items()}
group = next((data for (name, _), data in groups.items() if name == 1), None)
sizes, wrong = [], []
if group is not None:
    for i in range(int.from_bytes(group[4:6], "little")):
        entry = group[6 + 14 * i: 20 + 14 * i]
        width, height = entry[0] or 256, entry[1] or 256
        sizes.append(width if width == height else (width, height))
        image = icons.get(int.from_bytes(entry[12:14], "little"))
        if image is None:
            wrong.append(f"{width}x{height}: no such RT_ICON")
        elif len(image) != int.from_bytes(entry[8:12], "little"):
            wrong.append(f"{width}x{height}: {len(image)} bytes, the group says {int.from_bytes(entry[8:12], 'little')}")
        elif icon_image(image, width) is not None:
            wrong.append(f"{width}x{height}: {icon_image(image, width)}")
expect(group is not None and sorted(sizes) == [16, 20, 24, 32, 48, 256],
       "icon group 1 with 16, 20, 24, 32, 48 and 256 pixel square images", sizes)
expect(group is not None and not wrong, "each icon image is there, as the group describes it", wrong)

sys.exit(1 if failures else 0)
