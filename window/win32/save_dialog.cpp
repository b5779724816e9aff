#include "save_dialog.h"

#include <commdlg.h>

#include <algorithm>
#include <string>
#include <vector>

#include "form_table.h"
#include "unicode_windows.h"

namespace tesm::win32 {
namespace {

// The description's filter as the dialog takes it: each description and
// pattern ended by a null, the list by two (the string's own null the last).
std::wstring DialogFilter() {
    std::wstring filter = Wide(kSaveFilter);
    std::replace(filter.begin(), filter.end(), L'|', L'\0');
    return filter + L'\0';
}
// Room for the longest path the API can name.
constexpr std::size_t kNameRoom = 32768;

}  // namespace

bool SaveDialog::Execute(HWND owner) {
    std::vector<wchar_t> name(kNameRoom, L'\0');
    fileName_.copy(name.data(), name.size() - 1);
    const std::wstring extension = Wide(kSaveDefaultExtension);
    const std::wstring filter = DialogFilter();

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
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
