// A scripted stand-in for the window: plain control state, dialogs that
// answer as told, a disk of captured saves (Files()), and an event pump that
// delivers the events scheduled for its n-th run. What the logic asks of the
// window is logged in order, so a test can compare whole sequences.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <span>
#include <string>
#include <vector>

#include "file_save.h"
#include "form_logic.h"
#include "form_view.h"

namespace tesm {

class FakeFormView : public FormView {
public:
    // Control state, as the window is designed.
    std::string secEdit = "60";
    std::string sizeLabel = "WAVE file size";
    bool bit8 = true;
    bool mono = true;
    int hzIndex = 0;
    std::optional<std::string> hzTyped;  // the rate list's field, when typed into
    std::string caption = "作　成";
    bool busy = false;

    // How the dialogs answer.
    bool dialogAccepts = true;
    std::string dialogName = "out.wav";  // the name the dialog accepted last
    std::string typedName;                // when set, the user accepts this name instead
    bool answerYes = true;
    std::optional<std::string> saveFailure;  // the reason a save fails with
    bool secEditThrows = false;
    int savePieces = 1;  // the pieces a save writes, with a repaint between two

    // Files as the logic sees them, and what each save wrote.
    std::map<std::string, std::vector<std::uint8_t>> files;
    int saves = 0;

    // Events the pump delivers at its n-th run (counting from 1, over every
    // creation), in the order they were scheduled.
    std::multimap<int, std::function<void()>> atPump;
    int pumps = 0;
    // Runs while a message box is open, with its text.
    std::function<void(const std::string&)> whileMessageOpen;
    // Runs while the save dialog is open.
    std::function<void()> whileDialogOpen;

    // Read for the log of messages, when set.
    const FormLogic* logic = nullptr;
    std::vector<std::string> log;

    std::string SecEditText() override {
        if (secEditThrows) {
            throw std::runtime_error("the field cannot be read");
        }
        return secEdit;
    }
    void SetSecEditText(const std::string& text) override { secEdit = text; }
    void SetSizeLabelText(const std::string& text) override { sizeLabel = text; }
    bool Bit8Checked() override { return bit8; }
    bool MonoChecked() override { return mono; }
    int HzIndex() override { return hzIndex; }
    // The field shows the current item's text until the user types.
    std::string HzText() override { return hzTyped ? *hzTyped : HzItemText(hzIndex); }
    // Texts that stand for the designed ones, one of its own for each item.
    std::string HzItemText(int index) override { return "item " + std::to_string(index); }
    void SetMakeButtonCaption(const std::string& text) override {
        caption = text;
        log.push_back("caption " + text);
    }
    void ShowMessage(const std::string& text) override {
        // Idle as it stands while the box is open.
        log.push_back("message " + (logic ? std::to_string(logic->Idle) + " " : "") + text);
        if (whileMessageOpen) {
            whileMessageOpen(text);
        }
    }
    bool AskYesNo(const std::string& text, const std::string& title) override {
        log.push_back("ask " + title + " " + text);
        return answerYes;
    }
    void ShowError(const std::string& text) override { log.push_back("error " + text); }
    bool RunSaveDialog() override {
        log.push_back("dialog " + dialogName);
        if (whileDialogOpen) {
            whileDialogOpen();
        }
        if (dialogAccepts && !typedName.empty()) {
            dialogName = typedName;
        }
        return dialogAccepts;
    }
    std::string SaveDialogFileName() override { return dialogName; }
    void SetBusyCursor(bool on) override {
        busy = on;
        log.push_back(on ? "cursor busy" : "cursor normal");
    }
    void ProcessMessages() override {
        const int pump = ++pumps;
        log.push_back("pump");
        for (auto [event, end] = atPump.equal_range(pump); event != end; ++event) {
            event->second();
        }
    }
    void RepaintWindow() override { log.push_back("repaint"); }
    void CloseWindow() override { log.push_back("close"); }

    // The disk of `files`, for the logic.
    FileAccess Files() {
        return {.exists = [this](const std::string& name) { return files.contains(name); },
                .save = [this](const std::string& name, std::span<const std::uint8_t> bytes,
                               const BetweenPieces& betweenPieces) -> SystemResult {
                    ++saves;
                    log.push_back("save " + name);
                    for (int piece = 1; piece < savePieces; ++piece) {
                        betweenPieces();
                    }
                    if (saveFailure) {
                        return SystemResult::Failure(0, *saveFailure);
                    }
                    files[name].assign(bytes.begin(), bytes.end());
                    return {};
                },
                .heldInMemory = [](const std::string&) { return false; }};
    }
};

}  // namespace tesm
