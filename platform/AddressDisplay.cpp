#include "platform/AddressDisplay.h"
#include "platform/AddressPrivacy.h"
#include "platform/AddressReading.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

constexpr char kAddressProperty[] = "tarvekAddress";

class WithoutUserDelegate final : public QStyledItemDelegate {
public:
    WithoutUserDelegate(AddressDisplay::EntryText shownAs, QObject* parent)
        : QStyledItemDelegate(parent), m_shownAs(shownAs ? shownAs : AddressPrivacy::inText)
    {
    }
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        if (value.typeId() == QMetaType::QString)
            return m_shownAs(value.toString());
        return QStyledItemDelegate::displayText(value, locale);
    }

private:
    AddressDisplay::EntryText m_shownAs;
};

} // namespace

namespace AddressDisplay {

QString shown(const QString& address)
{
    return AddressPrivacy::inAddress(address);
}

void install(QAbstractItemView* view, EntryText shownAs)
{
    view->setItemDelegate(new WithoutUserDelegate(shownAs, view));
}

void setAddress(QLineEdit* box, const QString& address)
{
    const QString text = shown(address);
    // The box's value is the whole address: its change handler runs when that changes, also
    // when what the box shows stays the same.
    const bool changed = AddressDisplay::address(box) != address;
    const bool sameText = box->text() == text;
    box->setProperty(kAddressProperty, address);
    box->setText(text);
    box->setToolTip(text);
    if (changed && sameText)
        emit box->textChanged(text);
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
    if (kept.isValid() && box->text() == shown(kept.toString()))
        return kept.toString();
    return box->text();
}

void tellNotValid(const QString& address, QWidget* parent)
{
    QString text = QStringLiteral("The web address ") + shown(address)
                   + QStringLiteral(" is not valid! Please enter a web page address that links to pictures or movies!");
    if (AddressReading::readsTwoWays(address))
        text += QStringLiteral(" This one can be read two ways: in a user name or password, type \"/\" as %2F, "
                               "\"?\" as %3F, \"#\" as %23, \"\\\" as %5C and \"@\" as %40.");
    MsgBox(text, Mb::Exclamation | Mb::OKOnly, QStringLiteral("Web Address Error"), parent);
}

std::optional<QString> webPage(const QString& typed, QWidget* parent)
{
    const QString page = AddressReading::withWebScheme(typed);
    if (AddressReading::isWebAddress(page))
        return page;
    tellNotValid(page, parent);
    return std::nullopt;
}

} // namespace AddressDisplay
