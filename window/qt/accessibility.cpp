#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>

namespace {

QAccessibleInterface* BorderlessFrameAsGrouping(const QString& className, QObject* object) {
    auto* frame = qobject_cast<QFrame*>(object);
    if (className != QLatin1String("QFrame") || frame == nullptr ||
        frame->metaObject() != &QFrame::staticMetaObject || frame->frameShape() != QFrame::NoFrame) {
        return nullptr;
    }
    return new QAccessibleWidget(frame, QAccessible::Grouping);
}

}  // namespace

void ExposeBorderlessFramesAsGroupings() {
    // Qt keeps a factory once, however often it is installed.
    QAccessible::installFactory(BorderlessFrameAsGrouping);
}

void Describe(std::initializer_list<QWidget*> controls, const QString& text) {
    for (QWidget* control : controls) {
        control->setAccessibleDescription(text);
    }
}
