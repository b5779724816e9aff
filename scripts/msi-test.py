#!/usr/bin/python3
# Checks the Windows installer of a Windows build (scripts/msi-build.sh):
# two builds of the same inputs at other times, from another path and in
# another time zone, give the same bytes; the list of installed programs
# offers removal only, the programs carry their file versions, vendor and
# copyright, the icon (the installer's and tesmwin.exe's first) holds every
# size from 16 to 256 pixels; then, in fresh wine prefixes of their own (the
# 32-bit installer in a 32-bit and in a 64-bit prefix, the 64-bit one in a
# 64-bit prefix, which a 32-bit prefix refuses), msiexec installs it
# silently: the four files in Program Files, the Start-menu shortcut to
# tesmwin.exe with its icon, the entry in the list of installed programs,
# the installed tesmcon.exe making a correct file (tests/desktop/wave_files.py:
# byte by byte and as libsndfile reads it); it replaces the version
# before and refuses to replace itself by that one; and after removal
# nothing of it is left. With OTHER_BUILD_DIR, the other target's Windows
# build: both installers in one 64-bit prefix give one tesm at a time, each
# replacing the other, neither replacing a later other. wine's prefixes and
# its home folder are in BUILD_DIR/msi-wine/.
# Installs msitools and wine when missing (as root).
# Usage: [SOURCE_DATE_EPOCH=N] scripts/msi-test.py BUILD_DIR [OTHER_BUILD_DIR]
import filecmp
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "desktop"))
from wave_files import content_problem, sndfile_problem  # noqa: E402

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
FOUR_FILES = ["LICENSE.txt", "README.txt", "tesmcon.exe", "tesmwin.exe"]
EVERY_ICON_SIZE = ["16x16:bmp", "24x24:bmp", "32x32:bmp", "48x48:bmp", "64x64:bmp",
                   "128x128:bmp", "256x256:png"]
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
OLDER_VERSION = "0.9"


def fail(message):
    sys.exit("msi-test: " + message)


def output(*command, **options):
    """What COMMAND prints (bytes); fails the test when it fails."""
    done = subprocess.run(command, stdout=subprocess.PIPE, **options)
    if done.returncode != 0:
        fail("%s failed (status %d)" % (" ".join(command), done.returncode))
    return done.stdout


def strings(data, wide=False):
    """The runs of at least 4 printable characters in DATA, as strings(1)
    finds them: ASCII, or with WIDE 16-bit little-endian."""
    character = rb"[\t\x20-\x7e]\x00" if wide else rb"[\t\x20-\x7e]"
    runs = re.findall(rb"(?:%s){4,}" % character, data)
    return [run.decode("utf-16-le" if wide else "ascii") for run in runs]


def icon_sizes(data):
    """The images of an .ico: "WIDTHxHEIGHT:FORM" each."""
    reserved, kind, count = struct.unpack_from("<HHH", data)
    if (reserved, kind) != (0, 1):
        return ["not an icon"]
    sizes = []
    for entry in range(count):
        width, height, *_, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * entry)
        form = "png" if data[offset:offset + len(PNG_SIGNATURE)] == PNG_SIGNATURE else "bmp"
        sizes.append("%dx%d:%s" % (width or 256, height or 256, form))
    return sizes


def listing(folder, with_folders=True):
    """What is under FOLDER (nothing when it is missing), in name order;
    links are not followed, and without WITH_FOLDERS folders are left out."""
    found = []
    for parent, folders, files in os.walk(folder):
        kept = [name for name in folders
                if with_folders or os.path.islink(os.path.join(parent, name))]
        found += [os.path.relpath(os.path.join(parent, name), folder) for name in files + kept]
    return sorted(found)


def contents(path):
    """The bytes of the file PATH, or None when there is none."""
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as stream:
        return stream.read()


def version_text(program, name):
    """The value of NAME in the version resource of PROGRAM, or None."""
    texts = strings(output("wrestool", "-x", "--raw", "-t", "16", program), wide=True)
    return texts[texts.index(name) + 1] if name in texts[:-1] else None


def installed_program(program_files, program):
    """The Windows path of PROGRAM installed in PROGRAM_FILES."""
    return "C:\\%s\\tesm\\%s" % (program_files, program)


def build_msi(build, *version, **options):
    """The installer that scripts/msi-build.sh makes of BUILD, as VERSION if given."""
    made = output(os.path.join(ROOT, "scripts", "msi-build.sh"), build, *version, **options)
    return made.decode().strip()


class Installer:
    """An .msi file, what its Property table says and where it installs."""

    def __init__(self, path):
        self.path = path
        self.name = os.path.basename(path)
        self.properties = {row[0]: row[1] for row in self.table("Property")}
        self.product_code = self.properties.get("ProductCode", "")
        self.win32 = self.name.endswith("-win32.msi")  # else -win64.msi
        # Where it puts tesm in a 64-bit prefix, and the registry as it sees it.
        self.registry_view = "/reg:32" if self.win32 else "/reg:64"
        self.program_files = "Program Files (x86)" if self.win32 else "Program Files"

    def table(self, name):
        """The rows of table NAME (after its three lines of column names,
        types and keys), each a list of its columns."""
        exported = output("msiinfo", "export", self.path, name).decode().replace("\r", "")
        return [line.split("\t") for line in exported.splitlines()[3:]]

    def file_versions(self):
        """The Version column of the File table, by file."""
        return {row[0]: row[4] for row in self.table("File")}


class Prefix:
    """A fresh wine prefix of its own, ARCH win32 or win64, in FOLDER, with
    the home folder HOME, for the wine commands run through it."""

    def __init__(self, folder, arch, home):
        self.arch = arch
        self.path = os.path.join(folder, arch)
        self.drive_c = os.path.join(self.path, "drive_c")
        # wine links the prefix's Desktop and Documents to HOME, and keeps
        # its caches in XDG_CACHE_HOME: both go to HOME, in the run's folder.
        self.environment = {name: value for name, value in os.environ.items()
                            if not re.fullmatch(r"XDG_\w+_HOME", name)}
        self.environment.update(
            WINEPREFIX=self.path, WINEARCH=arch, WINEDEBUG="-all", LANG="C.UTF-8", HOME=home,
            WINEDLLOVERRIDES="winemenubuilder.exe=d")  # no menu entries or icons in the home folder
        shutil.rmtree(self.path, ignore_errors=True)
        os.makedirs(self.path)
        made = self.run("wineboot", "-i", stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if made.returncode != 0:
            fail("wineboot cannot make a %s prefix" % arch)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.run("wineserver", "-k", stderr=subprocess.DEVNULL)

    def files(self):
        """What drive_c holds, folders left out."""
        return listing(self.drive_c, with_folders=False)

    def run(self, *command, **options):
        return subprocess.run(command, env=self.environment, **options)

    def text(self, *command, **options):
        """What COMMAND prints, without carriage returns; its status is the caller's."""
        done = self.run(*command, stdout=subprocess.PIPE, text=True, **options)
        return done.stdout.replace("\r", ""), done.returncode

    def windows_path(self, path):
        return self.text("winepath", "-w", path)[0].strip()

    def unix_path(self, path):
        return self.text("winepath", "-u", path)[0].strip()

    def msiexec(self, action, installer, quiet=False):
        """Whether msiexec did ACTION (/i or /x) with INSTALLER, silently;
        QUIET hides what it says on failure."""
        done = self.run("wine", "msiexec", action, self.windows_path(installer.path), "/qn",
                        stderr=subprocess.DEVNULL if quiet else None)
        return done.returncode == 0

    def registry(self, *query):
        return self.text("wine", "reg", "query", *query, stderr=subprocess.DEVNULL)[0]

    def uninstall_value(self, installer, product_code, name):
        """The value NAME of the uninstall entry of PRODUCT_CODE, or "", as
        INSTALLER sees the registry."""
        entry = self.registry(UNINSTALL_KEY + "\\" + product_code, "/v", name,
                              installer.registry_view)
        for line in entry.splitlines():
            found = re.fullmatch(r" *%s *REG_[A-Z_]* *(.*)" % re.escape(name), line)
            if found:
                return found.group(1)
        return ""

    def tesm_entries(self):
        """The entries named tesm in the list of installed programs, in both
        registry views: "VIEW PRODUCT_CODE" each."""
        entries = []
        for view in ("/reg:32", "/reg:64"):
            key = ""
            for line in self.registry(UNINSTALL_KEY, "/s", view).splitlines():
                if line.startswith("HKEY"):
                    key = line
                elif re.fullmatch(r" *DisplayName +REG_SZ +tesm", line):
                    entries.append("%s %s" % (view, key.rsplit("\\", 1)[-1]))
        return entries

    def shortcut(self, case):
        """The one shortcut in the prefix, the Start menu's tesmwin.lnk."""
        shortcuts = [path for path in self.files() if path.endswith(".lnk")]
        if len(shortcuts) != 1 or not re.fullmatch(r".*/Start Menu/Programs/tesmwin\.lnk",
                                                    shortcuts[0]):
            fail("%s: the shortcuts are: %s" % (case, "\n".join(shortcuts)))
        return contents(os.path.join(self.drive_c, shortcuts[0]))


def check_tables(installer, payload):
    """The list of installed programs offers removal only; the programs
    carry their file versions (the project's version, as their version
    resources have it), the vendor and the licence's copyright in their
    version resources."""
    for name in ("ARPNOMODIFY", "ARPNOREPAIR"):
        if installer.properties.get(name) != "1":
            fail("%s: %s is not 1" % (installer.name, name))
    version = installer.properties.get("ProductVersion")
    vendor = installer.properties.get("Manufacturer")
    with open(os.path.join(ROOT, "LICENSE")) as licence:
        licence_copyright = next((line.rstrip("\n") for line in licence
                                  if line.startswith("Copyright ")), None)
    file_versions = installer.file_versions()
    for program in ("tesmcon.exe", "tesmwin.exe"):
        found = file_versions.get(program, "")
        if found != version + ".0.0":
            fail("%s: %s's version in the File table is '%s'" % (installer.name, program, found))
        path = os.path.join(payload, program)
        if version_text(path, "CompanyName") != vendor:
            fail("%s: CompanyName is not %s" % (program, vendor))
        if version_text(path, "LegalCopyright") != licence_copyright:
            fail("%s: LegalCopyright is not %s" % (program, licence_copyright))
    for text in ("README.txt", "LICENSE.txt"):
        if file_versions.get(text):
            fail("%s: %s has a version" % (installer.name, text))
    print("%s: removal only, the programs' versions, vendor and copyright" % installer.name)


def check_icons(installer, payload):
    """The icon of the Start menu and the list of programs (the Icon table)
    and the program's first icon group, which Explorer shows, at every size
    from 16 to 256 pixels: the smaller ones as bitmaps, which every Windows
    reads, the largest as PNG, as Windows expects it. Returns the
    installer's icon."""
    icon = output("msiinfo", "extract", installer.path, "Icon.tesmwin.ico")
    if icon_sizes(icon) != EVERY_ICON_SIZE:
        fail("%s: the icon holds %s" % (installer.name, " ".join(icon_sizes(icon))))
    program = os.path.join(payload, "tesmwin.exe")
    groups = output("wrestool", "-l", "-t", "14", program).decode().splitlines()
    first_group = re.search(r"--name='([^']*)'", groups[0]).group(1) if groups else ""
    sizes = icon_sizes(output("wrestool", "-x", "-t", "14", "-n", first_group, program))
    if sizes != EVERY_ICON_SIZE:
        fail("tesmwin.exe: its first icon, %s, holds %s" % (first_group, " ".join(sizes)))
    print("%s: the icon at 16 to 256 pixels, tesmwin.exe's too" % installer.name)
    return icon


def test_in_prefix(prefix, installer, older, program_files, payload, icon, wave):
    """One installer in one fresh prefix, in its folder PROGRAM_FILES of
    Program Files there: over the version before, as the build's files,
    its entry and shortcut, its console program, refusing the version
    before, removed without a trace."""
    case = "%s in a %s prefix" % (installer.name, prefix.arch)
    version = installer.properties.get("ProductVersion")
    before = prefix.files()
    folder = os.path.join(prefix.drive_c, program_files, "tesm")

    def uninstall_value(product_code, name):
        return prefix.uninstall_value(installer, product_code, name)

    # The version before, then this one over it.
    if not prefix.msiexec("/i", older):
        fail("%s: installing %s failed" % (case, older.name))
    if uninstall_value(older.product_code, "DisplayVersion") != OLDER_VERSION:
        fail("%s: %s not registered" % (case, OLDER_VERSION))
    if not prefix.msiexec("/i", installer):
        fail("%s: installing over %s failed" % (case, OLDER_VERSION))
    if uninstall_value(older.product_code, "DisplayName"):
        fail("%s: %s is still installed beside it" % (case, OLDER_VERSION))

    # The files, byte for byte what the ZIP holds.
    if listing(folder) != FOUR_FILES:
        fail("%s: %s/tesm holds %s" % (case, program_files, " ".join(listing(folder))))
    for file in sorted(os.listdir(payload)):
        if not filecmp.cmp(os.path.join(payload, file), os.path.join(folder, file), shallow=False):
            fail("%s: %s differs from the build's" % (case, file))

    # The entry in the list of installed programs, and its icon: Windows
    # Installer keeps the product's icon (ARPPRODUCTICON) in its own folder
    # and registers it with the product.
    code = installer.product_code
    for name, wanted in (("DisplayName", "tesm"), ("DisplayVersion", version),
                         ("Publisher", installer.properties.get("Manufacturer")),
                         ("NoModify", "0x1"), ("NoRepair", "0x1")):
        found = uninstall_value(code, name)
        if found != wanted:
            fail("%s: the uninstall entry's %s is '%s', not '%s'" % (case, name, found, wanted))
    windows_icon = "C:\\windows\\Installer\\%s\\tesmwin.ico" % code
    products = prefix.registry(r"HKLM\Software\Classes\Installer\Products", "/s",
                               installer.registry_view)
    if "    ProductIcon    REG_SZ    " + windows_icon not in products.splitlines():
        fail("%s: the product's icon is not registered" % case)
    if contents(prefix.unix_path(windows_icon)) != icon:
        fail("%s: the product's icon is not the installer's" % case)

    # The Start-menu shortcut: it starts tesmwin.exe (not the other program)
    # with tesmwin.exe's icon. wine puts a per-machine shortcut in the
    # installing user's menu.
    shortcut = prefix.shortcut(case)
    if installed_program(program_files, "tesmwin.exe") not in strings(shortcut):
        fail("%s: the shortcut does not start tesmwin.exe" % case)
    if windows_icon.encode("utf-16-le") not in shortcut:
        fail("%s: the shortcut has not tesmwin.exe's icon" % case)

    # The installed console program makes a correct file: 2 s of 8-bit
    # stereo at 11025 Hz.
    if os.path.exists(wave):
        os.remove(wave)
    said, status = prefix.text("wine", installed_program(program_files, "tesmcon.exe"),
                               "-s", "2", "-h", "11025", "-t", "2", prefix.windows_path(wave))
    if status != 0 or said.rstrip("\n") != "succes!":
        fail("%s: tesmcon.exe ended with status %d and said: %s" % (case, status, said))
    problem = content_problem(wave, 2, rate=11025, bits=8, channels=2) \
        or sndfile_problem(wave, 2, rate=11025, bits=8, channels=2)
    if problem:
        fail("%s: tesmcon.exe's file is not a 2 s 8-bit stereo 11025 Hz silence: %s"
             % (case, problem))
    os.remove(wave)

    # The version before cannot replace this one.
    if prefix.msiexec("/i", older, quiet=True):
        fail("%s: %s was installed over %s" % (case, OLDER_VERSION, version))
    if uninstall_value(code, "DisplayVersion") != version:
        fail("%s: a refused %s changed %s" % (case, OLDER_VERSION, version))
    if uninstall_value(older.product_code, "DisplayName"):
        fail("%s: a refused %s is registered" % (case, OLDER_VERSION))

    # Removed, nothing of it is left: no file, no registry entry (its code,
    # or the packed form the registry keys of Windows Installer use).
    if not prefix.msiexec("/x", installer):
        fail("%s: removing failed" % case)
    after = prefix.files()
    if before != after:
        fail("%s: left behind: %s" % (case, "\n".join(sorted(set(after) - set(before)))))
    if os.path.exists(folder):
        fail("%s: %s/tesm is left" % (case, program_files))
    prefix.run("wineserver", "-w")
    packed = re.sub(r"[{}-]", "", code)
    names = (code.strip("{}").lower(), packed[:8][::-1].lower())
    for registry in sorted(name for name in os.listdir(prefix.path) if name.endswith(".reg")):
        with open(os.path.join(prefix.path, registry), errors="replace") as stream:
            if any(name in stream.read().lower() for name in names):
                fail("%s: the registry still names the product" % case)
    print("%s: installed, upgraded from %s, refused %s over it, removed without a trace"
          % (case, OLDER_VERSION, OLDER_VERSION))


def check_only_installed(prefix, installed, other, case):
    """INSTALLED's tesm, and only it, is installed: its entry alone, its
    files alone, one Start-menu shortcut, which starts its tesmwin.exe."""
    entries = prefix.tesm_entries()
    if entries != ["%s %s" % (installed.registry_view, installed.product_code)]:
        fail("%s: the installed programs are: %s" % (case, "\n".join(entries)))
    folder = os.path.join(prefix.drive_c, installed.program_files, "tesm")
    if listing(folder) != FOUR_FILES:
        fail("%s: %s does not hold the four files" % (case, folder))
    if os.path.exists(os.path.join(prefix.drive_c, other.program_files, "tesm")):
        fail("%s: %s's folder is left" % (case, other.name))
    started = strings(prefix.shortcut(case))
    if installed_program(installed.program_files, "tesmwin.exe") not in started:
        fail("%s: the shortcut does not start %s's tesmwin.exe" % (case, installed.name))


def test_with_other_target(prefix, installer, other, older):
    """Both targets in one 64-bit prefix: installing either replaces the
    other, an earlier version of this one does not replace the other, and
    removed, nothing of either is left."""
    case = "%s and %s in a win64 prefix" % (installer.name, other.name)
    before = prefix.files()
    if not prefix.msiexec("/i", other):
        fail("%s: installing %s failed" % (case, other.name))
    check_only_installed(prefix, other, installer, case)
    if not prefix.msiexec("/i", installer):
        fail("%s: installing %s over the other failed" % (case, installer.name))
    check_only_installed(prefix, installer, other, "%s: %s over the other" % (case, installer.name))
    if not prefix.msiexec("/i", other):
        fail("%s: installing %s back failed" % (case, other.name))
    check_only_installed(prefix, other, installer, "%s: %s back" % (case, other.name))
    if prefix.msiexec("/i", older, quiet=True):
        fail("%s: %s replaced the later %s" % (case, older.name, other.name))
    check_only_installed(prefix, other, installer, "%s: %s refused" % (case, older.name))
    if not prefix.msiexec("/x", other):
        fail("%s: removing %s failed" % (case, other.name))
    entries = prefix.tesm_entries()
    if entries:
        fail("%s: after removal the installed programs are: %s" % (case, "\n".join(entries)))
    if before != prefix.files():
        fail("%s: removal left files behind" % case)
    print("%s: one at a time, each replacing the other, not by an earlier version;"
          " removed without a trace" % case)


def test_refused_by_win32(prefix, installer):
    """32-bit Windows refuses a 64-bit installer (the package's platform is
    x64) and is left as it was."""
    before = prefix.files()
    if prefix.msiexec("/i", installer, quiet=True):
        fail("%s was installed in a win32 prefix" % installer.name)
    if before != prefix.files():
        fail("%s: a refused install in a win32 prefix left files" % installer.name)
    print("%s in a win32 prefix: refused" % installer.name)


def check_reproducible(build, scratch):
    """Same inputs, same bytes: a second build later, from a longer path to
    the same folder and in another time zone. Returns the installer."""
    msi = build_msi(build)
    first = os.path.join(scratch, "first.msi")
    shutil.copyfile(msi, first)
    time.sleep(1)
    longer_path = os.path.join(scratch, "a-longer-path-to-the-same-build")
    os.symlink(build, longer_path)
    build_msi(longer_path, env=dict(os.environ, TZ="Pacific/Kiritimati"))
    if not filecmp.cmp(first, msi, shallow=False):
        subprocess.run(["diffoscope", first, msi], stdout=sys.stderr)
        fail("%s: two builds of the same inputs differ" % os.path.basename(msi))
    print("%s: two builds of the same inputs are identical" % os.path.basename(msi))
    return Installer(msi)


def main(build, other_build):
    sys.stdout.reconfigure(line_buffering=True)  # in order with what the commands print
    need_packages = os.path.join(ROOT, "scripts", "need-packages.sh")
    if subprocess.run([need_packages, "windows", "installer", "wine"]).returncode:
        sys.exit(1)  # need-packages.sh said why
    with tempfile.TemporaryDirectory() as scratch:
        installer = check_reproducible(build, scratch)
    payload = os.path.join(build, "msi-payload")  # what msi-build.sh packed
    check_tables(installer, payload)
    icon = check_icons(installer, payload)
    # The version before, from the same files: what an upgrade replaces.
    older = Installer(build_msi(build, OLDER_VERSION))

    wine_folder = os.path.join(build, "msi-wine")
    home = os.path.join(wine_folder, "home")  # wine's, not the caller's
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(home)
    if installer.win32:
        in_prefixes = (("win32", "Program Files"), ("win64", "Program Files (x86)"))
    else:
        in_prefixes = (("win64", "Program Files"),)
    for arch, program_files in in_prefixes:
        with Prefix(wine_folder, arch, home) as prefix:
            test_in_prefix(prefix, installer, older, program_files, payload, icon,
                           os.path.join(wine_folder, "test-%s.wav" % arch))
    if not installer.win32:
        with Prefix(wine_folder, "win32", home) as prefix:
            test_refused_by_win32(prefix, installer)
    if other_build:
        other = Installer(build_msi(other_build))
        with Prefix(wine_folder, "win64", home) as prefix:
            test_with_other_target(prefix, installer, other, older)


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        print("usage: %s BUILD_DIR [OTHER_BUILD_DIR]" % sys.argv[0], file=sys.stderr)
        sys.exit(2)
    for folder in sys.argv[1:]:
        if not os.path.isdir(folder):
            fail(folder + ": not a folder")
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]) if len(sys.argv) == 3 else None)
