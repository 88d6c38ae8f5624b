/*
 * Edits the newline-separated colour list of an order and prints production tickets from a
 * client's jacket or trouser measures. talaoConfeccao reads the client's name, the company's
 * sellers and the measures rows, then hands them to a TalaoConfeccao, whose layOut builds one
 * detail band at fixed millimetre positions. At print time the band's hook, detalheBeforePrint,
 * fills that band's labels from the dataset's current row and from the client text and seller
 * names stored by prepare. The picture travels in a one-row in-memory table, m_figura, reloaded on
 * each prepare.
 */
#include "partners/registry/talaoconfeccao.h"

#include "shell/config.h"
#include "store/database.h"
#include "store/displayformat.h"

#include <QDir>
#include <QFile>

namespace partners {

using printing::BandKind;
using printing::BandPrint;

// ---- Colours -------------------------------------------------------------------------------

QString incluiCor(const QString &cores, const QString &cor)
{
    // The colour is trimmed, so "  Azul " is stored as "Azul".
    const QString nova = cor.trimmed();
    if (nova.isEmpty())
        return cores;
    if (cores.isEmpty())
        return nova;
    // A list already ending in a newline gets no second one: "Azul\n" or "Azul" plus "Preto" both
    // give "Azul\nPreto".
    return cores.endsWith(QLatin1Char('\n')) ? cores + nova : cores + QLatin1Char('\n') + nova;
}

QString excluiCor(const QString &cores, const QString &cor)
{
    const QString removida = cor.trimmed();
    QStringList kept;
    for (const QString &line : cores.split(QLatin1Char('\n'))) {
        QString clean = line;
        // Lines may end in "\r\n"; the carriage return is dropped before the compare and does not
        // come back in the result.
        if (clean.endsWith(QLatin1Char('\r')))
            clean.chop(1);
        // The compare is exact after trimming, so case matters and every matching line goes,
        // duplicates included.
        if (clean.trimmed() != removida)
            kept.append(clean);
    }
    // Trailing empty lines are dropped: removing "Preto" from "Azul\nPreto\n" splits into "Azul",
    // "Preto", "", keeps "Azul" and "", and returns "Azul".
    while (!kept.isEmpty() && kept.last().isEmpty())
        kept.removeLast();
    return kept.join(QLatin1Char('\n'));
}

// ---- Pictures ------------------------------------------------------------------------------

QString pastaImagensConfeccao()
{
    // Reads key Imagens of section Confeccao of the configuration, falling back on
    // store::Databases::makerFolder.
    return shell::configValue(QStringLiteral("Confeccao"), QStringLiteral("Imagens"),
                              store::Databases::makerFolder());
}

QString arquivoImagemConfeccao(Peca peca)
{
    // Any piece but Jaqueta takes the trousers picture.
    return QDir(pastaImagensConfeccao())
        .filePath(peca == Peca::Jaqueta ? QStringLiteral("ImgJqt_Med_Clifor.jpg")
                                        : QStringLiteral("ImgCalca_Med_Clifor.jpg"));
}

// ---- The ticket ----------------------------------------------------------------------------

namespace {

const char *const etapas[] = {"Modelagem",     "Chanfrar",    "Rachar",         "Corte Forro",
                              "Entretela",     "Prep. Forro", "Costura Forro",  "Elastico",
                              "Prepar. I",     "Costura I",   "Prepar. II",     "Costura II",
                              "Acab. Cost. I", "Prep. Acab.", "Acab. Cost. II", "Prep. Acab. II",
                              "Costura Final", "Revisão"};

// A line of measures: up to three values under one caption, and a second caption with one
// value; yes/no fields print "Sim" or "Não".
struct LinhaMedida
{
    const char *caption;
    // Dataset field names, printed 18 mm apart from x 44; three end at 97 mm, before the second
    // caption at 104.
    QList<const char *> fields;
    const char *caption2 = nullptr;
    const char *field2 = nullptr;
    // When set, every field of the line, field2 included, prints "Sim" for "S" and "Não"
    // otherwise, null included.
    bool simNao = false;
};

const QList<LinhaMedida> &medidasJaqueta()
{
    static const QList<LinhaMedida> lines{
        {"Ombro a Ombro", {"Jqt_OmbroaOmbro"}},
        {"Altura Costas", {"Jqt_AlturaCosta"}},
        {"Altura Cotovelo", {"Jqt_AlturaCotovelo1", "Jqt_AlturaCotovelo2", "Jqt_AlturaCotovelo3"}},
        {"Ombro", {"Jqt_Ombro"}, "H Seio", "Jqt_OmbroHSeio"},
        {"Compr. Manga", {"Jqt_ComprimentoManga"}},
        {"Peito", {"Jqt_Peito"}, "Barriga", "Jqt_Barriga"},
        {"Cintura", {"Jqt_Cintura"}, "Alt. Cava", "Jqt_ACava"},
        {"Biceps", {"Jqt_Biceps"}, "Pescoço", "Jqt_Pescoco"},
        {"Ante-braço", {"Jqt_AnteBraco"}},
        {"Punho", {"Jqt_Punho"}},
        {"Gola Strech", {"Jqt_GolaStrech"}, nullptr, nullptr, true},
    };
    return lines;
}

const QList<LinhaMedida> &medidasCalca()
{
    static const QList<LinhaMedida> lines{
        {"Cintura", {"Calca_Cintura"}},
        {"Quadril", {"Calca_Quadril"}},
        {"Comp. Total", {"Calca_ComprimetoTotal"}},
        {"Entre Perna", {"Calca_EntrePerna"}},
        {"Altura Joelho", {"Calca_AlturaJoelho", "Calca_AlturaJoelho2"}},
        {"Circ. Coxa", {"Calca_CircCoxa"}, "Acima Joelho", "Calca_AcJoe"},
        {"Larg Panturrilha", {"Calca_LarguraPanturrilha"}},
        {"Boca Perna", {"Calca_BocaPerna"}},
        {"Strech Virilha", {"Calca_StrechVirilha"}, "Cos Elastico", "Calca_CosElastico", true},
    };
    return lines;
}

// Remark labels Obs1 to Obs7; wrapped remark text past seven lines is not printed.
const int linhasObs = 7;

// Where things go on the page, in millimetres from the detail's top-left corner.
const double topoEtapas = 25;
const double alturaEtapa = 6;
// 25 + 20 × 6 + 3 = 148 mm.
const double topoObs = topoEtapas + 20 * alturaEtapa + 3;
// 198 mm, below the 45 mm picture frame that starts at topoObs.
const double topoMedidas = topoObs + 50;
const double alturaMedida = 5.5;

QString date(store::Field field)
{
    // A null date prints as empty text, so its caption stands alone.
    return field.isNull() ? QString() : field.asDate().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TalaoConfeccao::TalaoConfeccao(Peca peca, store::Dataset *medidas)
    : m_peca(peca), m_medidas(medidas)
{
    // One blob field, Imagem, which the layout's picture control reads.
    m_figura.setFieldDefs({{QStringLiteral("Imagem"), store::FieldType::Blob, 0, false, {}}});
    layOut();
}

void TalaoConfeccao::layOut()
{
    const bool jaqueta = m_peca == Peca::Jaqueta;
    // The band prints once for each row of m_medidas.
    m_report.setDataset(m_medidas);
    m_report.setTitle(jaqueta ? QStringLiteral("Talão de Produção - Jaqueta")
                              : QStringLiteral("Talão de Produção - Calça"));
    m_report.setPage(QPageSize::A4, QPageLayout::Portrait);
    m_report.setMargins(QMarginsF(10, 10, 10, 10));
    m_report.setFont({QStringLiteral("Arial"), 9, false});
    // Right-hand boxes and lines are sized from this width, so the header and blanks reach the
    // printable edge.
    const double width = m_report.printableWidth();
    const printing::ReportFont bold{{}, 0, true};
    const printing::ReportFont small{{}, 8, false};

    // One order a page: the detail fills it.
    printing::Band &page = m_report.addBand(BandKind::Detail, QStringLiteral("Talao"),
                                            topoMedidas + 12 * alturaMedida + 2);
    page.frame(QStringLiteral("quadroCabecalho"), {0, 0, width, 21.5});
    page.label(QStringLiteral("Talao"), {2, 1.5, 36, 6}, QStringLiteral("Talão :")).font = bold;
    page.label(QStringLiteral("Data"), {38, 1.5, 36, 6}, {});
    page.label(QStringLiteral("Ref"), {74, 1.5, 42, 6}, {}).cutToBox = true;
    page.label(QStringLiteral("Tamanho"), {116, 1.5, 40, 6},
               jaqueta ? QStringLiteral("Jaqueta Tamanho :") : QStringLiteral("Calça Tamanho :"))
        .font = bold;
    page.label(QStringLiteral("Entrega"), {156, 1.5, width - 158, 6}, {});
    page.label(QStringLiteral("Cores"), {2, 8, width - 4, 6}, {}).cutToBox = true;
    page.label(QStringLiteral("Cliente"), {2, 14.5, 112, 6}, {}).cutToBox = true;
    page.label(QStringLiteral("Vendedor"), {116, 14.5, width - 118, 6}, {}).cutToBox = true;

    // The stages, with blanks for the worker's name, start, end and date.
    const auto stage = [&](int line, const QString &caption) {
        const double y = topoEtapas + line * alturaEtapa;
        const double base = y + 5;
        page.label(QStringLiteral("etapa%1").arg(line), {2, y, 34, 5}, caption).font = bold;
        // Each blank is a small caption followed by a 0.2 mm line from its end to `end`; the last
        // runs to 2 mm short of the printable width.
        const struct
        {
            const char *caption;
            double x, captionWidth, end;
        } blanks[] = {{"Nome:", 36, 11, 98},
                      {"Inicio:", 100, 11, 128},
                      {"Termino:", 130, 14, 158},
                      {"Data:", 160, 9, width - 2}};
        for (const auto &blank : blanks) {
            page.label({}, {blank.x, y, blank.captionWidth, 5}, QLatin1String(blank.caption)).font =
                small;
            page.line({}, {blank.x + blank.captionWidth, base}, {blank.end, base}).penWidth = 0.2;
        }
    };
    stage(0, QStringLiteral("Couro Corte"));
    {
        // The line under "Couro Corte" holds four colour blanks 38 mm apart from x 36: the fourth
        // caption at 150 mm, its line from 161 to 185 mm.
        const double y = topoEtapas + alturaEtapa;
        const double base = y + 5;
        for (int cor = 0; cor < 4; ++cor) {
            const double x = 36 + cor * 38;
            page.label({}, {x, y, 11, 5}, QStringLiteral("%1a Cor").arg(cor + 1)).font = small;
            page.line({}, {x + 11, base}, {x + 35, base}).penWidth = 0.2;
        }
    }
    int line = 2;
    for (const char *etapa : etapas)
        stage(line++, QString::fromUtf8(etapa));

    // Remarks beside the picture.
    page.label(QStringLiteral("ObsTitulo"), {2, topoObs, 110, 5},
               jaqueta ? QStringLiteral("Obs Jaqueta :") : QStringLiteral("Obs Calça :"))
        .font = bold;
    // Remarks start 6 mm under their title, 5 mm apart: Obs7 at 184 mm ends at 189, inside the
    // picture frame's 148 to 193 mm.
    for (int i = 0; i < linhasObs; ++i)
        page.label(QStringLiteral("Obs%1").arg(i + 1), {2, topoObs + 6 + i * 5, 112, 5}, {})
            .cutToBox = true;
    page.frame(QStringLiteral("quadroImagem"), {118, topoObs, width - 118, 45});
    page.image(QStringLiteral("Imagem"), {119, topoObs + 1, width - 120, 43}, &m_figura,
               QStringLiteral("Imagem"));

    // The measures.
    const QList<LinhaMedida> &medidas = jaqueta ? medidasJaqueta() : medidasCalca();
    // Starts 1 mm above the first line and grows with the piece's lines: the jacket's 11 give 11 ×
    // 5.5 + 2 = 62.5 mm.
    page.frame(QStringLiteral("quadroMedidas"),
               {0, topoMedidas - 1, width, medidas.size() * alturaMedida + 2});
    for (int i = 0; i < medidas.size(); ++i) {
        const LinhaMedida &medida = medidas.at(i);
        const double y = topoMedidas + i * alturaMedida;
        page.label({}, {4, y, 40, 5}, QString::fromUtf8(medida.caption)).font = bold;
        for (int v = 0; v < medida.fields.size(); ++v) {
            // Value labels carry their field's name so detalheBeforePrint can fill each by the
            // same name.
            page.label(QLatin1String(medida.fields.at(v)), {44.0 + v * 18, y, 17, 5}, {},
                       Qt::AlignRight);
        }
        if (medida.caption2) {
            page.label({}, {104, y, 36, 5}, QString::fromUtf8(medida.caption2)).font = bold;
            page.label(QLatin1String(medida.field2), {140, y, 17, 5}, {}, Qt::AlignRight);
        }
    }
    // The hook runs for each printed row and fills the labels from that row.
    page.setBeforePrint([this](BandPrint &print) { detalheBeforePrint(print); });
}

void TalaoConfeccao::detalheBeforePrint(BandPrint &print)
{
    store::Dataset &row = *m_medidas;
    const bool jaqueta = m_peca == Peca::Jaqueta;
    const auto field = [&row](const char *name) { return row.field(QLatin1String(name)); };

    print.setText(QStringLiteral("Data"), QStringLiteral("Data : ") + date(field("Data")));
    print.setText(QStringLiteral("Ref"),
                  QStringLiteral("Ref : ") +
                      field(jaqueta ? "Jqt_Referencia" : "Calca_Referencia").asString());
    print.setText(QStringLiteral("Entrega"),
                  QStringLiteral("Entrega : ") + date(field("Embarque_DtPrev")));
    QStringList cores;
    // Colours are trimmed and blank lines dropped, then joined with commas: "Azul\r\n\nPreto"
    // gives "Azul, Preto".
    for (const QString &cor : field("Cores").asString().split(QLatin1Char('\n'))) {
        if (!cor.trimmed().isEmpty())
            cores.append(cor.trimmed());
    }
    print.setText(QStringLiteral("Cores"),
                  QStringLiteral("Cores : ") + cores.join(QStringLiteral(", ")));
    print.setText(QStringLiteral("Cliente"), QStringLiteral("Cliente : ") + m_cliente);
    const store::Field vendedor = field("Embarque_Vendedor");
    // A null seller prints the caption alone; a code missing from m_vendedores prints "code - "
    // with an empty name.
    print.setText(QStringLiteral("Vendedor"),
                  vendedor.isNull() ? QStringLiteral("Vendedor : ")
                                    : QStringLiteral("Vendedor : %1 - %2")
                                          .arg(vendedor.asInteger())
                                          .arg(m_vendedores.value(vendedor.asInteger())));

    // The remarks' own lines, each cut to the column; what does not fit is left out.
    QStringList obs;
    for (const QString &paragraph :
         field(jaqueta ? "ObsJaqueta" : "ObsCalca").asString().split(QLatin1Char('\n'))) {
        QString clean = paragraph;
        // Carriage returns are removed so "\r\n" line ends do not show.
        clean.remove(QLatin1Char('\r'));
        // An empty paragraph stays one blank line; others wrap at 112, the Obs labels' width, in
        // the report's Arial 9.
        obs.append(clean.isEmpty()
                       ? QStringList{QString()}
                       : printing::wrapText(clean, 112, {QStringLiteral("Arial"), 9, false}));
    }
    // Lines past the collected ones come out empty, clearing text the previous page left in these
    // labels.
    for (int i = 0; i < linhasObs; ++i)
        print.setText(QStringLiteral("Obs%1").arg(i + 1), obs.value(i));

    for (const LinhaMedida &medida : jaqueta ? medidasJaqueta() : medidasCalca()) {
        // A copy, so field2 can be appended without touching the static table.
        QList<const char *> fields = medida.fields;
        if (medida.field2)
            fields.append(medida.field2);
        for (const char *name : fields) {
            const store::Field value = field(name);
            QString text;
            if (medida.simNao)
                text = value.asString() == QLatin1String("S") ? QStringLiteral("Sim")
                                                              : QStringLiteral("Não");
            else if (!value.isNull())
                text = store::formatNumber(QStringLiteral("#,##0.0#"), value.asFloat());
            print.setText(QLatin1String(name), text);
        }
    }
}

printing::PreparedReport TalaoConfeccao::prepare(const QString &cliente,
                                                 const QHash<qint64, QString> &vendedores,
                                                 const QString &imagem, const QDate &today)
{
    m_cliente = cliente;
    m_vendedores = vendedores;
    // Rows in memory: these cannot fail.
    m_figura.close();
    (void)m_figura.open();
    // A missing or unreadable file adds no row, so no picture is drawn.
    if (QFile file(imagem); file.exists() && file.open(QIODevice::ReadOnly)) {
        (void)m_figura.append();
        (void)m_figura.field(QStringLiteral("Imagem")).setValue(file.readAll());
        (void)m_figura.post();
    }
    return m_report.prepare(today);
}

printing::PreparedReport talaoConfeccao(Peca peca, int filial, int cliente, const QDate &today)
{
    const QString alias = store::Databases::aliasName();
    printing::PreparedReport failed;
    store::Query clifor(alias);
    clifor.setSql(QStringLiteral("SELECT NOME FROM CLIFOR WHERE Filial = :Filial AND "
                                 "Cod_Clifor = :Cliente"));
    clifor.setParam(QStringLiteral("Filial"), filial);
    clifor.setParam(QStringLiteral("Cliente"), cliente);
    store::Query vendedor(alias);
    vendedor.setSql(
        QStringLiteral("SELECT Cod_Vende, NOME_VENDE FROM Vendedor WHERE Filial = :Filial"));
    vendedor.setParam(QStringLiteral("Filial"), filial);
    store::Query medidas(alias);
    medidas.setSql(QStringLiteral("SELECT * FROM Clifor_MedidasConfec WHERE Filial = :Filial AND "
                                  "Cod_clifor = :Cliente ORDER BY Data, Numero"));
    medidas.setParam(QStringLiteral("Filial"), filial);
    medidas.setParam(QStringLiteral("Cliente"), cliente);
    // All three queries open before any row is read; the first failure's result is returned in an
    // otherwise empty report.
    for (store::Query *query : {&clifor, &vendedor, &medidas}) {
        if (const store::Result r = query->open(); !r) {
            failed.status = r;
            return failed;
        }
    }
    QHash<qint64, QString> vendedores;
    // Seller names keyed by code, for the ticket's "code - name" text.
    for (vendedor.first(); !vendedor.eof(); vendedor.next())
        vendedores.insert(vendedor.field(QStringLiteral("Cod_Vende")).asInteger(),
                          vendedor.field(QStringLiteral("NOME_VENDE")).asString());
    const QString nome =
        clifor.isEmpty() ? QString() : clifor.field(QStringLiteral("NOME")).asString();
    // The ticket reads medidas, a local that lives until prepare has returned its report.
    TalaoConfeccao talao(peca, &medidas);
    return talao.prepare(QStringLiteral("%1 - %2").arg(cliente).arg(nome), vendedores,
                         arquivoImagemConfeccao(peca), today);
}

} // namespace partners
