#include "save_dialog.h"

#include <commdlg.h>

#include <vector>

#include "form_table.h"
#include "unicode_windows.h"

namespace tesm::win32 {
namespace {

// Pairs of description and pattern, each ended by a null, the list by two.
constexpr wchar_t kFilter[] = L"WAVE Files(*.wav)\0*.wav\0All Files(*.*)\0*.*\0";
// Room for the longest path the API can name.
constexpr std::size_t kNameRoom = 32768;

}  // namespace

bool SaveDialog::Execute(HWND owner) {
    std::vector<wchar_t> name(kNameRoom, L'\0');
    fileName_.copy(name.data(), name.size() - 1);
    const std::wstring extension = Wide(kSaveDefaultExtension);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kFilter;
    dialog.nFilterIndex = filterIndex_;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrDefExt = extension.c_str();
    // Neither an overwrite prompt (the creation asks) nor a check that the
    // file or its folder exists.
    dialog.Flags = OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!GetSaveFileNameW(&dialog)) {
        return false;
    }
    fileName_ = name.data();
    filterIndex_ = dialog.nFilterIndex;
    return true;
}

}  // namespace tesm::win32
