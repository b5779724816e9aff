// The manifest that tesmwin.exe carries as the resource the system reads
// when it starts the program: common controls 6, and awareness of each
// screen's DPI (per monitor, version 2) with the system's DPI as the
// fallback for systems that know no per-monitor awareness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"

namespace tesm::test {
namespace {

std::optional<std::string> ProgramManifest() {
    HMODULE program = LoadLibraryExW(BuiltProgramPath(TESMWIN_PATH).c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (program == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    // Resource 1: the manifest of the process the program file starts.
    if (HRSRC resource = FindResourceW(program, CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST)) {
        const auto* bytes = static_cast<const char*>(LockResource(LoadResource(program, resource)));
        text.emplace(bytes, SizeofResource(program, resource));
    }
    FreeLibrary(program);
    return text;
}

struct Element {
    std::string startTag;  // from "<" to ">"
    std::string text;      // up to the end tag
    std::size_t end;       // where the element ends in the text searched
};

// The first element of that name from `from` on.
std::optional<Element> FindElement(const std::string& xml, const std::string& name, std::size_t from = 0) {
    for (std::size_t at = xml.find('<' + name, from); at != std::string::npos; at = xml.find('<' + name, at + 1)) {
        const char next = xml.at(at + 1 + name.size());
        if (next != ' ' && next != '>' && next != '/' && next != '\n') {
            continue;  // a longer name that starts with this one
        }
        const std::size_t tagEnd = xml.find('>', at);
        Element element{xml.substr(at, tagEnd + 1 - at), "", tagEnd + 1};
        if (xml.at(tagEnd - 1) != '/') {
            const std::size_t close = xml.find("</" + name + '>', tagEnd);
            element.text = xml.substr(tagEnd + 1, close - tagEnd - 1);
            element.end = close + name.size() + 3;
        }
        return element;
    }
    return std::nullopt;
}

std::string Attribute(const std::string& startTag, const std::string& name) {
    const std::string key = ' ' + name + "=\"";
    const std::size_t at = startTag.find(key);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t value = at + key.size();
    return startTag.substr(value, startTag.find('"', value) - value);
}

// The comma-separated entries, trimmed and in lower case, as the system
// compares them.
std::vector<std::string> Entries(const std::string& text) {
    std::vector<std::string> entries;
    std::istringstream list(text);
    for (std::string entry; std::getline(list, entry, ',');) {
        entry.erase(std::remove_if(entry.begin(), entry.end(), [](unsigned char c) { return std::isspace(c); }),
                    entry.end());
        std::transform(entry.begin(), entry.end(), entry.begin(), [](unsigned char c) { return std::tolower(c); });
        entries.push_back(entry);
    }
    return entries;
}

TEST(ProgramManifest, AsksForCommonControls6) {
    const std::optional<std::string> manifest = ProgramManifest();
    ASSERT_TRUE(manifest) << "tesmwin.exe has no manifest resource 1";
    std::optional<Element> identity;
    for (std::size_t from = 0;;) {
        const std::optional<Element> dependency = FindElement(*manifest, "dependentAssembly", from);
        ASSERT_TRUE(dependency) << "no dependency on Microsoft.Windows.Common-Controls";
        identity = FindElement(dependency->text, "assemblyIdentity");
        if (identity && Attribute(identity->startTag, "name") == "Microsoft.Windows.Common-Controls") {
            break;
        }
        from = dependency->end;
    }
    EXPECT_EQ(Attribute(identity->startTag, "type"), "win32");
    EXPECT_EQ(Attribute(identity->startTag, "version"), "6.0.0.0");
    EXPECT_EQ(Attribute(identity->startTag, "publicKeyToken"), "6595b64144ccf1df");
    EXPECT_EQ(Attribute(identity->startTag, "processorArchitecture"), "*");
}

TEST(ProgramManifest, DeclaresPerMonitorV2DpiAwarenessWithTheSystemsDpiToFallBackOn) {
    const std::optional<std::string> manifest = ProgramManifest();
    ASSERT_TRUE(manifest) << "tesmwin.exe has no manifest resource 1";
    // Windows 10 1607 and later read dpiAwareness, the first entry they
    // know; older systems read dpiAware. Each counts only in its namespace.
    const std::optional<Element> awareness = FindElement(*manifest, "dpiAwareness");
    ASSERT_TRUE(awareness);
    EXPECT_EQ(Attribute(awareness->startTag, "xmlns"), "http://schemas.microsoft.com/SMI/2016/WindowsSettings");
    EXPECT_EQ(Entries(awareness->text), (std::vector<std::string>{"permonitorv2", "system"}));
    const std::optional<Element> aware = FindElement(*manifest, "dpiAware");
    ASSERT_TRUE(aware);
    EXPECT_EQ(Attribute(aware->startTag, "xmlns"), "http://schemas.microsoft.com/SMI/2005/WindowsSettings");
    EXPECT_EQ(Entries(aware->text), (std::vector<std::string>{"true"}));
    // Both inside the settings of the application.
    const std::optional<Element> settings = FindElement(*manifest, "windowsSettings");
    ASSERT_TRUE(settings);
    EXPECT_NE(settings->text.find(awareness->startTag), std::string::npos);
    EXPECT_NE(settings->text.find(aware->startTag), std::string::npos);
}

}  // namespace
}  // namespace tesm::test
