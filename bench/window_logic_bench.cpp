// Times one creation of the window's logic: 3600 seconds at 48000 Hz,
// 16-bit stereo, with a pump that has nothing to dispatch and the window's
// own save.
// Usage: window_logic_bench OUTPUT_FILE
// Prints the creation's wall time in seconds and the file size in bytes.
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "form_logic.h"
#include "form_view.h"

namespace {

// Stands in for the window without any toolkit: getters return fixed answers and most setters
// discard their argument, so no control, dialog or event loop adds to the measured time.
class BenchView : public tesm::FormView {
public:
    explicit BenchView(std::string name) : name_(std::move(name)) {}

    // Shared by ShowMessage and ShowError, so the later text replaces the earlier one and main
    // judges the outcome by a single comparison.
    std::string lastMessage;

    std::string SecEditText() override { return "3600"; }
    void SetSecEditText(const std::string&) override {}
    void SetSizeLabelText(const std::string&) override {}
    // False here and in MonoChecked stands for 16-bit stereo: 48000 * 4 = 192000 bytes a second,
    // 691,200,000 bytes of sound in 3600 seconds.
    bool Bit8Checked() override { return false; }
    bool MonoChecked() override { return false; }
    int HzIndex() override { return 8; }  // 48000 Hz
    std::string HzText() override { return "48,000 kHz"; }
    std::string HzItemText(int) override { return "48,000 kHz"; }
    void SetMakeButtonCaption(const std::string&) override {}
    void ShowMessage(const std::string& text) override { lastMessage = text; }
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
    void ShowError(const std::string& text) override { lastMessage = text; }
    bool RunSaveDialog() override { return true; }
    std::string SaveDialogFileName() override { return name_; }
    void SetBusyCursor(bool) override {}
    void ProcessMessages() override {}
    void RepaintWindow() override {}
    void CloseWindow() override {}

private:
    std::string name_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        (void)std::fprintf(stderr, "usage: %s OUTPUT_FILE\n", argv[0]);
        return 2;
    }
    BenchView view(argv[1]);
    tesm::FormLogic logic(view);
    // No window sends events here, so the handlers are called by hand, before the clock starts, to
    // keep setup out of the result.
    logic.FormCreate();
    logic.Bit_8RBClick();
    logic.Type_monoRBClick();
    logic.HzCBChange();

    const auto start = std::chrono::steady_clock::now();
    logic.MakeButtonClick();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    struct stat status {};
    // The text must match byte for byte; an empty one, left when nothing was reported, fails too,
    // and stat then does not run.
    if (view.lastMessage != "作成終了しました。" || ::stat(argv[1], &status) != 0) {
        (void)std::fprintf(stderr, "creation failed: %s\n", view.lastMessage.c_str());
        return 1;
    }
    // The cast makes the size fit %lld whatever the width of off_t.
    std::printf("%.6f %lld\n", elapsed.count(), static_cast<long long>(status.st_size));
    return 0;
}
