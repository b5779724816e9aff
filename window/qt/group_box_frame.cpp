#include "group_box_frame.h"

#include <QEvent>
#include <QGroupBox>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <qdrawutil.h>

namespace {

// The caption's distance from the box's left edge, and the free space
// either side of it where the frame line stops.
constexpr int kCaptionLeft = 8;
constexpr int kCaptionGap = 2;

void PaintGroupBox(QGroupBox& box) {
    QPainter painter(&box);
    const QFontMetrics metrics = box.fontMetrics();
    const int captionHeight = metrics.height();
    QRect caption;
    if (!box.title().isEmpty()) {
        caption = QRect(kCaptionLeft, 0,
                        metrics.size(Qt::TextShowMnemonic, box.title()).width(), captionHeight);
    }
    const QRect frame = box.rect().adjusted(0, captionHeight / 2, 0, 0);
    painter.setClipRegion(QRegion(box.rect()) -
                          QRegion(caption.adjusted(-kCaptionGap, 0, kCaptionGap, 0)));
    qDrawShadeRect(&painter, frame, box.palette(), /*sunken=*/true, /*lineWidth=*/1);
    painter.setClipping(false);
    box.style()->drawItemText(&painter, caption,
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                              box.palette(), box.isEnabled(), box.title(), QPalette::WindowText);
}

class GroupBoxPainter : public QObject {
public:
    using QObject::QObject;

protected:
    // Takes the place of the box's own painting.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            PaintGroupBox(*static_cast<QGroupBox*>(watched));
            return true;
        }
        return false;
    }
};

}  // namespace

void DrawFrameThroughCaption(QGroupBox& box) {
    box.installEventFilter(new GroupBoxPainter(&box));
}
