/*
 * Builds the code-range dialog: one row per partner kind, with a radio button and three
 * right-aligned labels for the range start, the range end and the last code. The caller fills the
 * labels through setRanges and resets the dialog through FormShow. FormShow renames the options
 * for the session's FatModNf and unticks them all. Clicking an option writes the last code plus
 * one into the read-only "PRÓXIMO" box, which proposta() returns after OK.
 */
#include "partners/registry/limitecodigo.h"

#include "shell/session.h"
#include "ui/named.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace partners {

using ui::named;

namespace {

// The labels' component names: LblClDe, LblVdA, LblCDU...
const char *const kindPrefixes[] = {"Cl", "Vd", "Fo", "Tr", "Ba", "CD"};

QLabel *valueLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // A fixed-width font and right alignment keep the digits of the three columns lined up.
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

    Panel1 = named(new QGroupBox(QStringLiteral("DESCRIÇÃO"), this), "Panel1");
    RadioGroup1 = new QButtonGroup(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *grid = new QGridLayout(Panel1);
    const char *const headings[] = {"DE", "A", "ÚLTIMO"};
    // Headings go in columns 1 to 3; column 0 holds the options.
    for (int column = 0; column < 3; ++column) {
        auto *heading = new QLabel(QString::fromUtf8(headings[column]), Panel1);
        heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(heading, 0, column + 1);
    }
    // These captions only give the buttons text at construction; FormShow replaces them.
    const QStringList captions = kindCaptions(0);
    for (int kind = 1; kind <= partnerKindCount; ++kind) {
        auto *option = new QRadioButton(captions.at(kind - 1), Panel1);
        // The button id is the kind's zero-based position, which RadioGroup1Click uses to index
        // lblUltimo.
        RadioGroup1->addButton(option, kind - 1);
        // For the first kind this gives LblClDe, LblClA and LblClU.
        const QString prefix = QStringLiteral("Lbl") + QLatin1String(kindPrefixes[kind - 1]);
        lblDe.append(valueLabel(prefix + QStringLiteral("De"), Panel1));
        lblA.append(valueLabel(prefix + QStringLiteral("A"), Panel1));
        lblUltimo.append(valueLabel(prefix + QStringLiteral("U"), Panel1));
        grid->addWidget(option, kind, 0);
        grid->addWidget(lblDe.last(), kind, 1);
        grid->addWidget(lblA.last(), kind, 2);
        grid->addWidget(lblUltimo.last(), kind, 3);
    }

    Edit1 = named(new QLineEdit(this), "Edit1");
    // Read-only, so the proposal only comes from choosing a kind.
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
    layout->addWidget(Panel1);
    layout->addLayout(foot);

    connect(RadioGroup1, &QButtonGroup::idClicked, this, &TLimiteCodigo::RadioGroup1Click);
    connect(BotaoOK, &QPushButton::clicked, this, &TLimiteCodigo::BotaoOKClick);
}

void TLimiteCodigo::setRanges(const CodeRanges &ranges)
{
    for (int kind = 1; kind <= partnerKindCount; ++kind) {
        const CodeRange &range = ranges.range(kind);
        // Kind k lands in list slot k - 1, the same slot that its radio button's id names.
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
    const QStringList captions = kindCaptions(shell::session().FatModNf);
    // No kind is chosen when the dialog opens.
    RadioGroup1->setExclusive(false);
    for (int i = 0; i < captions.size(); ++i) {
        RadioGroup1->button(i)->setText(captions.at(i));
        RadioGroup1->button(i)->setChecked(false);
    }
    RadioGroup1->setExclusive(true);
    // Clearing the box matches the unticked options, so proposta() stays empty until a kind is
    // chosen.
    Edit1->clear();
}

void TLimiteCodigo::RadioGroup1Click(int index)
{
    // Ids outside the rows that were built are ignored.
    if (index < 0 || index >= lblUltimo.size())
        return;
    // Trimming drops padding, and toLongLong reads blank or non-numeric text as 0: "  1500"
    // proposes 1501, and an empty label proposes 1.
    Edit1->setText(QString::number(lblUltimo[index]->text().trimmed().toLongLong() + 1));
}

void TLimiteCodigo::BotaoOKClick()
{
    accept();
}

} // namespace partners
