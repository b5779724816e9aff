/*
 * Gives Qt's accessibility a factory that it calls with a class name and an object, and that
 * answers with a new interface or null. Qt asks first for the object's own class and then for its
 * base classes, so a branch also serves subclasses unless it rules them out. Announce sends the
 * event that makes Qt report a label as newly shown.
 */
#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "line_edit_text.h"

namespace {

class NotificationLabel : public QAccessibleWidget {
public:
    explicit NotificationLabel(QLabel* label) : QAccessibleWidget(label, QAccessible::Notification) {}
    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? static_cast<const QLabel*>(widget())->text()
                                         : QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* OwnRole(const QString& className, QObject* object) {
    if (className == QLatin1String("QFrame")) {
        auto* frame = qobject_cast<QFrame*>(object);
        // QLabel derives from QFrame, so labels come by here too; comparing the exact metaobject
        // keeps them and other subclasses out.
        if (frame != nullptr && frame->metaObject() == &QFrame::staticMetaObject &&
            frame->frameShape() == QFrame::NoFrame) {
            return new QAccessibleWidget(frame, QAccessible::Grouping);
        }
    } else if (className == QLatin1String("QLabel") && object->property("announced").toBool()) {
        return new NotificationLabel(static_cast<QLabel*>(object));
    } else if (className == QLatin1String("QLineEdit")) {
        // Also the line edits of Qt's own dialogs, whose classes derive from it.
        return AccessibleLineEdit(static_cast<QLineEdit*>(object));
    }
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

}  // namespace

void InstallAccessibleRoles() {
    // Qt keeps a factory once, however often it is installed.
    QAccessible::installFactory(OwnRole);
}

void Announce(QLabel& label) {
    QAccessibleEvent shown(&label, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
