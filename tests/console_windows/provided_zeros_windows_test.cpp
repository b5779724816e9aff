// End to end on Windows: a 16-bit file, whose silence NTFS gives it by moving
// its end, allocated and unwritten. Under wine that move is an ftruncate,
// which leaves the file sparse on the Linux side: there the allocation shows
// that nothing was written, and only NTFS shows the file allocated whole.
#include <windows.h>

#include <gtest/gtest.h>

#include "scratch_folder.h"
#include "tesmcon_expectations.h"
#include "tesmcon_run.h"

namespace tesm::test {
namespace {

bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(WindowsProvidedZerosTest, SixteenBitFileIsExactWithItsSilenceGivenByMovingTheEnd) {
    const ScratchFolder folder;
    ExpectSuccess(RunTesmcon({"-s", "20", "-h", "48000", "-t", "4", "f.wav"}, folder.path()));
    ExpectWaveFile(folder / "f.wav", 2, 16, 48000, 20);
    const HANDLE file = CreateFileW((folder / "f.wav").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILE_STANDARD_INFO standard{};
    EXPECT_NE(GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard), 0);
    CloseHandle(file);
    if (UnderWine()) {
        EXPECT_LT(standard.AllocationSize.QuadPart, standard.EndOfFile.QuadPart)
            << "the silence was written, not given by moving the end";
    } else {
        EXPECT_GE(standard.AllocationSize.QuadPart, standard.EndOfFile.QuadPart);
    }
}

}  // namespace
}  // namespace tesm::test
