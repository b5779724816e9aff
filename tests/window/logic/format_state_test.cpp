// The format state: creation defaults, the handlers' field writes, the length
// field and the size label.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fake_form_view.h"
#include "form_description.h"
#include "form_logic.h"

namespace tesm {
namespace {

// The header sits unaligned after the one-byte Idle, so the checks read its
// fields by value (the unary plus) instead of binding references to them.
class FormatStateTest : public testing::Test {
protected:
    void SetUp() override {
        view.logic = &logic;
        logic.FormCreate();
        view.log.clear();
    }

    // Picks a format as the user would: each control, then its handler.
    void PickFormat(bool bit8, bool mono, int hzIndex) {
        view.bit8 = bit8;
        logic.Bit_8RBClick();
        view.mono = mono;
        logic.Type_monoRBClick();
        view.hzIndex = hzIndex;
        logic.HzCBChange();
    }

    [[nodiscard]] std::array<std::uint8_t, 44> Image() const { return logic.header.Image(); }

    FakeFormView view;
    FormLogic logic{view};
};

TEST_F(FormatStateTest, StartsWithTheDefaultHeader) {
    EXPECT_EQ(Image(), WaveHeader{}.Image());
    EXPECT_EQ(view.sizeLabel, "480044 Byte");
    EXPECT_EQ(logic.Idle, 1);
}

TEST_F(FormatStateTest, FormCreateFixesRateAndSampleBitsWhateverTheControlsShow) {
    view.bit8 = false;
    view.mono = false;
    view.hzIndex = 8;
    logic.header = WaveHeader{};
    std::memset(logic.header.riffTag, 0, 4);  // every tag is written again
    std::memset(logic.header.dataTag, 0, 4);
    logic.Idle = 0;
    logic.FormCreate();
    EXPECT_EQ(logic.Idle, 1);
    EXPECT_EQ(std::string(logic.header.riffTag, 4), "RIFF");
    EXPECT_EQ(std::string(logic.header.dataTag, 4), "data");
    EXPECT_EQ(+logic.header.nChannels, 2);
    EXPECT_EQ(+logic.header.nBlockAlign, 4);
    EXPECT_EQ(+logic.header.nSamplesPerSec, 8000u);
    EXPECT_EQ(+logic.header.wBitsPerSample, 8);
    EXPECT_EQ(view.sizeLabel, "1920044 Byte");
}

struct LabelCase {
    bool bit8;
    bool mono;
    int hzIndex;
    const char* seconds;
    std::uint16_t blockAlign;
    std::uint32_t avgBytesPerSec;
    std::int32_t result;
    const char* label;
};

TEST_F(FormatStateTest, LabelShowsTheFileSizeOfFormatAndLength) {
    const LabelCase cases[] = {
        {true, true, 0, "60", 1, 8000, 60, "480044 Byte"},
        {false, false, 7, "60", 4, 176400, 60, "10584044 Byte"},
        {true, false, 0, "60", 2, 16000, 60, "960044 Byte"},
        {false, true, 4, "10", 2, 44100, 10, "441044 Byte"},
        {true, true, 1, "1", 1, 11025, 1, "11069 Byte"},  // odd size, no pad byte
        {false, false, 8, "22369", 4, 192000, 22369, "4294848044 Byte"},  // largest that fits
        {true, true, 0, "536870", 1, 8000, 536870, "4294960044 Byte"},
        {false, false, 8, "0", 4, 192000, 0, "44 Byte"},
        {true, true, 0, "-0", 1, 8000, 0, "44 Byte"},
    };
    for (const LabelCase& c : cases) {
        PickFormat(c.bit8, c.mono, c.hzIndex);
        view.secEdit = c.seconds;
        view.log.clear();
        EXPECT_EQ(logic.UpdateFileSize(), c.result) << c.seconds;
        EXPECT_EQ(view.sizeLabel, c.label);
        EXPECT_EQ(+logic.header.nBlockAlign, c.blockAlign);
        EXPECT_EQ(+logic.header.nAvgBytesPerSec, c.avgBytesPerSec);
        EXPECT_EQ(+logic.header.dataSize, c.avgBytesPerSec * static_cast<std::uint32_t>(c.result));
        EXPECT_EQ(+logic.header.riffSize, logic.header.dataSize + 36);
        EXPECT_EQ(+logic.header.wBitsPerSample, c.bit8 ? 8 : 16);
        EXPECT_TRUE(view.log.empty()) << view.log.front();
        EXPECT_EQ(view.secEdit, c.seconds);
    }
}

TEST_F(FormatStateTest, EmptyFieldShowsTheBareHeaderAndKeepsTheSizes) {
    PickFormat(false, false, 7);
    const auto before = Image();
    view.secEdit = "";
    EXPECT_EQ(logic.UpdateFileSize(), 0);
    EXPECT_EQ(view.sizeLabel, "44 Byte");
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(+logic.header.dataSize, 10584000u);
    EXPECT_TRUE(view.log.empty());
}

// Texts that are no number, negative lengths and lengths whose file would
// not fit the 32-bit size fields all get the message and 60 seconds.
TEST_F(FormatStateTest, RefusedLengthsBecomeSixtySecondsAfterTheMessage) {
    struct Case {
        bool bit8;
        bool mono;
        int hzIndex;
        const char* text;
        const char* label;  // of 60 seconds in that format
    };
    const Case cases[] = {
        {true, true, 0, "abc", "480044 Byte"},
        {true, true, 0, "60 ", "480044 Byte"},
        {true, true, 0, "1.5", "480044 Byte"},
        {true, true, 0, "６０", "480044 Byte"},
        {true, true, 0, "- 5", "480044 Byte"},
        {true, true, 0, "-$3C", "480044 Byte"},
        {true, true, 0, "2147483648", "480044 Byte"},
        {true, true, 0, "   ", "480044 Byte"},
        {true, true, 0, "-1", "480044 Byte"},
        {true, true, 0, "-2147483648", "480044 Byte"},
        {true, true, 0, "$FFFFFFFF", "480044 Byte"},
        {true, true, 0, "536871", "480044 Byte"},  // one second beyond 4 GiB
        {true, true, 0, "2147483647", "480044 Byte"},
        {false, false, 8, "22370", "11520044 Byte"},  // would wrap to 72748 bytes
    };
    for (const Case& c : cases) {
        PickFormat(c.bit8, c.mono, c.hzIndex);
        view.secEdit = c.text;
        const std::string oldLabel = view.sizeLabel;
        view.whileMessageOpen = [&](const std::string&) {
            // The box is open: field and label still show what was there.
            EXPECT_EQ(view.secEdit, c.text);
            EXPECT_EQ(view.sizeLabel, oldLabel);
        };
        view.log.clear();
        EXPECT_EQ(logic.UpdateFileSize(), 60) << c.text;
        EXPECT_EQ(view.log, std::vector<std::string>{"message 1 不正な値です｡"}) << c.text;
        EXPECT_EQ(view.secEdit, "60");
        EXPECT_EQ(view.sizeLabel, c.label) << c.text;
        EXPECT_EQ(logic.header.riffSize + 8, +logic.header.nAvgBytesPerSec * 60 + 44);
    }
}

TEST_F(FormatStateTest, FieldThatCannotBeReadCountsAsInvalid) {
    view.secEditThrows = true;
    EXPECT_EQ(logic.UpdateFileSize(), 60);
    EXPECT_EQ(view.log, std::vector<std::string>{"message 1 不正な値です｡"});
    EXPECT_EQ(view.secEdit, "60");
    EXPECT_EQ(view.sizeLabel, "480044 Byte");
}

// The buttons clicked one after another from 8-bit mono at 8,000 Hz.
TEST_F(FormatStateTest, SampleSizeAndChannelHandlersSetTheirFields) {
    struct Click {
        const char* format;          // what the click makes of it
        bool FakeFormView::*button;  // the state of the button group clicked
        void (FormLogic::*handler)();
        bool checked;
        std::uint16_t channels;
        std::uint16_t blockAlign;
        std::uint16_t bitsPerSample;
        const char* label;
    };
    const Click clicks[] = {
        {"8-bit stereo", &FakeFormView::mono, &FormLogic::Type_monoRBClick, false, 2, 2, 8, "960044 Byte"},
        {"16-bit stereo", &FakeFormView::bit8, &FormLogic::Bit_8RBClick, false, 2, 4, 16, "1920044 Byte"},
        {"16-bit mono", &FakeFormView::mono, &FormLogic::Type_monoRBClick, true, 1, 2, 16, "960044 Byte"},
        {"8-bit mono", &FakeFormView::bit8, &FormLogic::Bit_8RBClick, true, 1, 1, 8, "480044 Byte"},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.format);
        view.*c.button = c.checked;
        (logic.*c.handler)();
        EXPECT_EQ(+logic.header.nChannels, c.channels);
        EXPECT_EQ(+logic.header.nBlockAlign, c.blockAlign);
        EXPECT_EQ(+logic.header.wBitsPerSample, c.bitsPerSample);
        EXPECT_EQ(view.sizeLabel, c.label);
    }
}

// No item selected, or an index beyond the list: the rate stays, the label
// is recomputed with it.
TEST_F(FormatStateTest, RateListSetsTheRateByIndexOnly) {
    view.hzIndex = 8;  // 48000 Hz
    logic.HzCBChange();
    for (const int index : {-1, 9, 1000}) {
        view.secEdit = "1";
        view.hzIndex = index;
        logic.HzCBChange();
        EXPECT_EQ(+logic.header.nSamplesPerSec, 48000u) << index;
        EXPECT_EQ(view.sizeLabel, "48044 Byte") << index;
    }
}

// The logic's rates by index and the rate list's items in the description
// are two lists: each item must name the rate of its index, "44,100 kHz"
// (a decimal comma) being 44100 Hz, and the label show the size at that rate.
TEST_F(FormatStateTest, EachItemOfTheDesignedRateListSetsTheRateItNames) {
    const std::vector<std::string> items = test::ReadFormDescription().rateItems;
    ASSERT_EQ(items.size(), 9u) << "the description was not read whole";
    for (std::size_t index = 0; index < items.size(); ++index) {
        const std::string& item = items[index];
        const std::size_t comma = item.find(',');
        ASSERT_NE(comma, std::string::npos) << item;
        ASSERT_EQ(item.substr(comma + 4), " kHz") << item;
        const auto named = static_cast<std::uint32_t>(std::stoul(item.substr(0, comma)) * 1000 +
                                                      std::stoul(item.substr(comma + 1, 3)));
        view.hzIndex = static_cast<int>(index);
        logic.HzCBChange();
        EXPECT_EQ(+logic.header.nSamplesPerSec, named) << item;
        EXPECT_EQ(view.sizeLabel, std::to_string(named * 60 + 44) + " Byte") << item;
    }
}

// The length field starts with the description's text, and the logic
// writes its own default after an invalid length: they must be the same.
TEST_F(FormatStateTest, DesignedLengthIsTheDefaultLength) {
    view.secEdit = "x";
    logic.UpdateFileSize();
    EXPECT_EQ(view.secEdit, test::ReadFormDescription().Control("SecEdit").text);
}

// The list keeps its current item while the user types into its field.
TEST_F(FormatStateTest, TypedRateSelectsNoItemUnlessItIsThatItemsText) {
    struct Case {
        const char* typed;
        std::uint32_t rate;
    };
    const Case cases[] = {
        {"item 7", 44100},  // the current item's own text, typed again
        {"item 8", 8000},   // another item's text
        {"item 7 ", 8000},
        {"44100", 8000},
        {"", 8000},
    };
    for (const Case& c : cases) {
        view.hzIndex = 0;
        view.hzTyped.reset();
        logic.HzCBChange();
        view.hzIndex = 7;
        view.hzTyped = c.typed;
        logic.HzCBChange();
        EXPECT_EQ(+logic.header.nSamplesPerSec, c.rate) << c.typed;
    }
}

TEST_F(FormatStateTest, OnlyEnterRecomputes) {
    view.secEdit = "1";
    logic.SecEditKeyDown(false);
    EXPECT_EQ(view.sizeLabel, "480044 Byte");
    logic.SecEditKeyDown(true);
    EXPECT_EQ(view.sizeLabel, "8044 Byte");
    view.secEdit = "2";
    logic.SecEditExit();
    EXPECT_EQ(view.sizeLabel, "16044 Byte");
}

TEST_F(FormatStateTest, DoubleClickShowsTheVersionAndChangesNothing) {
    const auto before = Image();
    logic.FormDblClick();
    EXPECT_EQ(view.log, std::vector<std::string>{"message 1 version 0.10 byQ5V"});
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(view.sizeLabel, "480044 Byte");
}

}  // namespace
}  // namespace tesm
