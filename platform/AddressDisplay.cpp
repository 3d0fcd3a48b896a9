#include "platform/AddressDisplay.h"
#include "platform/AddressPrivacy.h"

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

} // namespace

namespace AddressDisplay {

void install(QAbstractItemView* view)
{
    view->setItemDelegate(new WithoutUserDelegate(view));
}

void setAddress(QLineEdit* box, const QString& address)
{
    const QString shown = AddressPrivacy::inText(address);
    box->setProperty(kAddressProperty, address);
    box->setText(shown);
    box->setToolTip(shown);
}

QString address(const QLineEdit* box)
{
    const QVariant kept = box->property(kAddressProperty);
    if (kept.isValid() && box->text() == AddressPrivacy::inText(kept.toString()))
        return kept.toString();
    return box->text();
}

} // namespace AddressDisplay
