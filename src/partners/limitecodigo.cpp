/*
 * A dialog that shows, for each partner kind, the first, last and last-used code of its range, and
 * proposes the next code for the kind the user picks. setRanges fills the three columns of labels
 * from CodeRanges. FormShow resets the captions, the choice and the proposal. Picking a kind
 * writes its last-used code plus one into the read-only Edit1, which proposta() returns after OK.
 * The label lists are indexed by kind minus one, the same as the radio item index.
 */
#include "partners/limitecodigo.h"

#include "shell/session.h"
#include "ui/named.h"
#include "ui/radiogroup.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace partners {

using ui::named;

namespace {

// The labels' component names: LblClDe, LblVdA, LblCDU...
const char *const kindPrefixes[] = {"Cl", "Vd", "Fo", "Tr", "Ba", "CD"};

QLabel *valueLabel(const QString &name, QWidget *parent)
{
    // A right-aligned fixed-pitch label, so codes of different lengths line up in their column.
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(70);
    return label;
}

} // namespace

TLimiteCodigo::TLimiteCodigo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LimiteCodigo"));
    setWindowTitle(QStringLiteral("Intervalo de Codigos"));

    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    RadioGroup1 = named(new ui::RadioGroup(QStringLiteral("DESCRIÇÃO"), panel), "RadioGroup1");
    RadioGroup1->setItems(kindCaptions(0));
    // The radio group spans the heading row plus one row per kind, so each item sits beside its
    // kind's labels.
    grid->addWidget(RadioGroup1, 0, 0, partnerKindCount + 1, 1);
    const char *const headings[] = {"DE", "A", "ÚLTIMO"};
    for (int column = 0; column < 3; ++column) {
        auto *heading = new QLabel(QString::fromUtf8(headings[column]), panel);
        heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(heading, 0, column + 1);
    }
    for (int kind = 1; kind <= partnerKindCount; ++kind) {
        // Kind k fills grid row k and goes into the lists at index k - 1. Its names join a prefix
        // and a column, so "Cl" with "De" gives "LblClDe".
        const QString prefix = QStringLiteral("Lbl") + QLatin1String(kindPrefixes[kind - 1]);
        lblDe.append(valueLabel(prefix + QStringLiteral("De"), panel));
        lblA.append(valueLabel(prefix + QStringLiteral("A"), panel));
        lblUltimo.append(valueLabel(prefix + QStringLiteral("U"), panel));
        grid->addWidget(lblDe.last(), kind, 1);
        grid->addWidget(lblA.last(), kind, 2);
        grid->addWidget(lblUltimo.last(), kind, 3);
    }

    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit1->setReadOnly(true);
    BotaoOK = ui::button("BotaoOK", QStringLiteral("OK"), this);
    BotaoOK->setDefault(true);
    auto *next = new QLabel(QStringLiteral("PRÓXIMO"), this);
    next->setBuddy(Edit1);
    auto *foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(next);
    foot->addWidget(Edit1);
    foot->addWidget(BotaoOK);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(foot);

    connect(RadioGroup1, &ui::RadioGroup::itemIndexChanged, this,
            &TLimiteCodigo::RadioGroup1Click);
    connect(BotaoOK, &QPushButton::clicked, this, &TLimiteCodigo::BotaoOKClick);
}

void TLimiteCodigo::setRanges(const CodeRanges &ranges)
{
    for (int kind = 1; kind <= partnerKindCount; ++kind) {
        const CodeRange &range = ranges.range(kind);
        lblDe[kind - 1]->setText(rangeText(range.ini));
        lblA[kind - 1]->setText(rangeText(range.fim));
        lblUltimo[kind - 1]->setText(rangeText(range.ult));
    }
}

QString TLimiteCodigo::proposta() const
{
    return Edit1->text();
}

void TLimiteCodigo::FormShow()
{
    // The captions depend on the session's FatModNf, so they are set again on every show. Index -1
    // leaves no kind chosen.
    RadioGroup1->setItems(kindCaptions(shell::session().FatModNf));
    RadioGroup1->setItemIndex(-1);
    Edit1->clear();
}

void TLimiteCodigo::RadioGroup1Click(int index)
{
    // Index -1, which FormShow sets, or an index out of range leaves the proposal as it is.
    if (index < 0 || index >= lblUltimo.size())
        return;
    // The shown last code, trimmed, plus one: "  1234" gives "1235". A label that does not parse
    // counts as 0 and proposes "1".
    Edit1->setText(QString::number(lblUltimo[index]->text().trimmed().toLongLong() + 1));
}

void TLimiteCodigo::BotaoOKClick()
{
    accept();
}

} // namespace partners
