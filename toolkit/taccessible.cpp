#include "taccessible.h"

#include <QMessageBox>
#include <QWidget>

#include <cassert>

#include "tform.h"

TAccessible::TAccessible(QWidget* Widget, QAccessible::Role Role)
    : QAccessibleWidget(Widget, Role)
{
    assert(Widget != nullptr && Widget->isWindow());
}

QAccessible::State TAccessible::state() const
{
    QAccessible::State State = QAccessibleWidget::state();
    if (widget()->isModal())
        State.modal = true;
    return State;
}

QString TAccessible::text(QAccessible::Text Kind) const
{
    const auto* Box = qobject_cast<const QMessageBox*>(widget());
    if (Box == nullptr)
        return QAccessibleWidget::text(Kind);
    switch (Kind) {
    case QAccessible::Name: {
        const QString Name = QAccessibleWidget::text(Kind);
        return Name.isEmpty() ? Box->text() : Name;
    }
    case QAccessible::Value:
        return Box->text();
    case QAccessible::Help:
        return Box->informativeText();
    default:
        return QAccessibleWidget::text(Kind);
    }
}

void TAccessible::Install()
{
    // Qt keeps factories in a list and asks the last installed first;
    // installing ours twice would only ask it twice.
    QAccessible::removeFactory(&TAccessible::Factory);
    QAccessible::installFactory(&TAccessible::Factory);
}

QAccessibleInterface* TAccessible::Factory(const QString& Key, QObject* Object)
{
    // Qt calls a factory once per class, from the object's own class up to
    // QObject: deciding at the first call keeps a form of a derived class
    // ours and lets Qt's own description stand for everything else.
    if (Object == nullptr || !Object->isWidgetType() || Key != QLatin1String(Object->metaObject()->className()))
        return nullptr;
    auto* Widget = static_cast<QWidget*>(Object);
    if (!Widget->isWindow())
        return nullptr;
    if (qobject_cast<TForm*>(Widget) != nullptr)
        return new TAccessible(Widget, QAccessible::Window);
    if (qobject_cast<QMessageBox*>(Widget) != nullptr)
        return new TAccessible(Widget, QAccessible::AlertMessage);
    return nullptr;
}
