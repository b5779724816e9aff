// The group box's own painting, by its pixels: the frame's top line runs
// through the middle of the caption "形式", as on the Windows form, and no
// frame line runs through the area of the controls inside the box.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "Unit1.h"
#include "controls_by_name.h"

namespace {

// The box painted alone, without its children, on the window's face colour.
class GroupBoxPixels : public testing::Test {
protected:
    void SetUp() override {
        box = ui.GroupBox;
        image = QImage(box->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);  // anything the rendering leaves unpainted stands out
        box->render(&image, {}, {}, QWidget::DrawWindowBackground);
        face = image.pixel(box->width() / 2, box->height() / 2);
    }

    [[nodiscard]] bool Painted(int x, int y) const {
        return image.pixel(x, y) != face;
    }
    // The first row of one column that carries something other than the face colour.
    [[nodiscard]] std::optional<int> FirstPaintedRow(int x) const {
        for (int y = 0; y < image.height(); ++y) {
            if (Painted(x, y)) {
                return y;
            }
        }
        return std::nullopt;
    }

    std::unique_ptr<TTesmForm> form = std::make_unique<TTesmForm>();
    const ControlsByName ui{*form};
    QGroupBox* box = nullptr;
    QImage image;
    QRgb face = 0;
};

TEST_F(GroupBoxPixels, TopLineRunsThroughTheMiddleOfTheCaption) {
    // Right of the caption the top line is the first thing painted.
    const std::optional<int> topLine = FirstPaintedRow(box->width() - 20);
    ASSERT_TRUE(topLine.has_value());
    ASSERT_LT(*topLine, box->childrenRect().top()) << "the top line runs through the controls";

    // The line breaks where the caption stands: the caption's columns lie
    // between the ends of the line's two pieces.
    const int row = *topLine;
    int rightPieceStart = box->width() - 20;
    while (rightPieceStart > 0 && Painted(rightPieceStart - 1, row)) {
        --rightPieceStart;
    }
    int leftPieceEnd = 2;  // clear of the frame's left line
    while (leftPieceEnd < rightPieceStart && Painted(leftPieceEnd, row)) {
        ++leftPieceEnd;
    }
    ASSERT_LT(leftPieceEnd, rightPieceStart) << "the top line runs unbroken";

    int inkTop = image.height();
    int inkBottom = -1;
    for (int x = leftPieceEnd; x < rightPieceStart; ++x) {
        for (int y = 0; y < box->childrenRect().top(); ++y) {
            if (Painted(x, y)) {
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
        }
    }
    ASSERT_GE(inkBottom - inkTop, 8) << "no caption of its 12-pixel font in the break";
    const double inkMiddle = (inkTop + inkBottom) / 2.0;
    EXPECT_LE(std::abs(row - inkMiddle), 1.5)
        << "top line at row " << row << ", caption ink rows " << inkTop << " to " << inkBottom;
}

TEST_F(GroupBoxPixels, NoFrameLineInTheControlsArea) {
    const QRect controls = box->childrenRect();
    ASSERT_TRUE(box->rect().contains(controls));
    for (int y = controls.top(); y <= controls.bottom(); ++y) {
        for (int x = controls.left(); x <= controls.right(); ++x) {
            ASSERT_FALSE(Painted(x, y)) << "frame pixel at " << x << ", " << y
                                        << " inside the controls' area " << controls.x() << ", "
                                        << controls.y() << ", " << controls.width() << " x "
                                        << controls.height();
        }
    }
    // The frame is there, around that area: left, right and bottom lines.
    const int middle = controls.center().y();
    EXPECT_TRUE(Painted(0, middle));
    EXPECT_TRUE(Painted(box->width() - 1, middle));
    EXPECT_TRUE(Painted(box->width() / 2, box->height() - 1));
}

}  // namespace
