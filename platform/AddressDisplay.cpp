#include "platform/AddressDisplay.h"
#include "platform/AddressPrivacy.h"
#include "platform/Controls.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

constexpr char kAddressProperty[] = "tarvekAddress";

class WithoutUserDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        if (value.typeId() == QMetaType::QString)
            return AddressPrivacy::inText(value.toString());
        return QStyledItemDelegate::displayText(value, locale);
    }
};

// A box holds one address: read as one, so a blank or a tab in a password does not end it.
QString shownFor(const QString& address)
{
    return AddressPrivacy::withoutUser(address).value_or(AddressPrivacy::inText(address));
}

} // namespace

namespace AddressDisplay {

void install(QAbstractItemView* view)
{
    view->setItemDelegate(new WithoutUserDelegate(view));
}

void setAddress(QLineEdit* box, const QString& address)
{
    const QString shown = shownFor(address);
    // The box's value is the whole address: its change handler runs when that changes, also
    // when what the box shows stays the same.
    const bool changed = AddressDisplay::address(box) != address;
    const bool sameText = box->text() == shown;
    box->setProperty(kAddressProperty, address);
    box->setText(shown);
    box->setToolTip(shown);
    if (changed && sameText)
        emit box->textChanged(shown);
}

void rewrite(QLineEdit* box, const QString& address)
{
    if (AddressDisplay::address(box) == box->text())
        Controls::setText(box, address);
    else
        setAddress(box, address);
}

QString address(const QLineEdit* box)
{
    const QVariant kept = box->property(kAddressProperty);
    if (kept.isValid() && box->text() == shownFor(kept.toString()))
        return kept.toString();
    return box->text();
}

} // namespace AddressDisplay
