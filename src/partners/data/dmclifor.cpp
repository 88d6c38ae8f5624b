/*
 * Builds the partner data module and the rules its handlers apply. The constructor wires the
 * partner register TClifor to its detail tables, calculated fields, SQL texts and signal handlers.
 * When TClifor enters Edit, the current fiscal values are kept as a snapshot. After a post, if the
 * screen set the log pending and a snapshot exists, changeLogEntries compares the snapshot with
 * the current values, and writeChangeLog stores the differences in today's row of
 * tSped_AlteraClifor for that partner. Each post of TClifor or of its satellite tables is followed
 * by a flush whose failure is shown to the user.
 */
#include "partners/data/dmclifor.h"

#include "store/prompt.h"

namespace partners {

namespace {

// Shared text for an empty old value, built once on first use.
const QString &vazio()
{
    static const QString text = QStringLiteral("Vazio");
    return text;
}

QString oldValue(const QString &snapshot)
{
    return snapshot.isEmpty() ? vazio() : snapshot;
}

// A failed write-through is a store error like any other: the user sees it.
void writeThrough(store::Table &table)
{
    if (const store::Result r = table.flush(); !r)
        prompt::error(r.message());
}

bool isBlank(store::Dataset &ds, const char *field)
{
    return ds.field(QLatin1String(field)).isNull();
}

store::Result setText(store::Dataset &ds, const char *field, const QString &text)
{
    return ds.field(QLatin1String(field)).setAsString(text);
}

} // namespace

CliforSnapshot takeCliforSnapshot(const PartnerFiscalData &row)
{
    CliforSnapshot s;
    s.bairro = row.bairro;
    s.codPais = row.codPais;
    s.codMunicipio = row.codMunicipio;
    s.complemento = row.complemento;
    s.endereco = row.endereco;
    s.inscEst = row.inscEst;
    s.nome = row.nome;
    s.numero = row.numero;
    s.inscSuframa = row.inscSuframa;
    // Exactly 14 characters count as a CNPJ; every other length, empty included, lands in the cpf
    // slot. So a 14-character CGC fills cnpj and leaves cpf empty, and an 11-character one fills
    // cpf and leaves cnpj empty.
    if (row.cgc.size() == 14)
        s.cnpj = row.cgc;
    else
        s.cpf = row.cgc;
    return s;
}

ChangeLogEntries changeLogEntries(const CliforSnapshot &before, const PartnerFiscalData &now)
{
    ChangeLogEntries entries;
    // Appends only when the value differs. The entries keep the order of the calls below, which is
    // the order the log writer sets fields in.
    const auto compare = [&entries](const QString &logField, const QString &old,
                                    const QString &current) {
        if (current != old)
            entries.append({logField, oldValue(old)});
    };
    // For the document below, a partner whose 11-character CPF is replaced by a 14-character CNPJ
    // compares the new CNPJ with the empty cnpj slot and logs Cnpj with Vazio; the old CPF is not
    // logged.
    compare(QStringLiteral("Bairro"), before.bairro, now.bairro);
    // The document is compared with the snapshot of its own kind; an emptied document has
    // no kind and is not compared.
    if (now.cgc.size() == 14)
        compare(QStringLiteral("Cnpj"), before.cnpj, now.cgc);
    else if (!now.cgc.isEmpty())
        compare(QStringLiteral("Cpf"), before.cpf, now.cgc);
    compare(QStringLiteral("Cod_Pais"), before.codPais, now.codPais);
    compare(QStringLiteral("CodMunic"), before.codMunicipio, now.codMunicipio);
    compare(QStringLiteral("Complemento"), before.complemento, now.complemento);
    compare(QStringLiteral("Endereco"), before.endereco, now.endereco);
    compare(QStringLiteral("Ie"), before.inscEst, now.inscEst);
    compare(QStringLiteral("Nome"), before.nome, now.nome);
    compare(QStringLiteral("Numero"), before.numero, now.numero);
    compare(QStringLiteral("Suframa"), before.inscSuframa, now.inscSuframa);
    return entries;
}

QString changeLogMonth(const QDate &day)
{
    // Characters 7 to 10 and 4 to 5 of the day written as dd/mm/yyyy.
    const QString text = day.toString(QStringLiteral("dd/MM/yyyy"));
    // For example, a day in the ninth month of a year yields that year followed by _09.
    return text.mid(6, 4) + QLatin1Char('_') + text.mid(3, 2);
}

QString calcCep(const QString &coCep, const QString &inFaixa)
{
    QString faixa = inFaixa;
    // Only a non-empty faixa shorter than three characters is left-padded with zeros, so 42
    // becomes 042. An empty faixa gives the postal code followed by a bare hyphen, and a faixa of
    // three or more characters is kept whole.
    if (!faixa.isEmpty() && faixa.size() < 3)
        faixa = QString(3 - faixa.size(), QLatin1Char('0')) + faixa;
    return coCep + QLatin1Char('-') + faixa;
}

store::Result applyChildRules(store::Dataset &filhos)
{
    // When the dataset is not editing, nothing is touched and success is returned.
    if (!filhos.isEditing())
        return {};
    struct Sacrament
    {
        const char *flag;
        const char *date;
        const char *place;
        const char *church;
    };
    static constexpr Sacrament sacraments[] = {
        {"BATISMO", "BT_DATA", "BT_LOCAL", "BT_IGREJA"},
        {"PRIM_COMUN", "PC_DATA", "PC_LOCAL", "PC_IGREJA"},
        {"CRISMA", "CR_DATA", "CR_LOCAL", "CR_IGREJA"},
    };
    // A filled date sets its flag to S. An empty date sets the flag to a single blank and clears
    // its place and church, so no place or church stays without a date. The first failing write is
    // returned at once, and the fields of earlier sacraments stay changed.
    for (const Sacrament &s : sacraments) {
        const bool held = !isBlank(filhos, s.date);
        if (const store::Result r =
                setText(filhos, s.flag, held ? QStringLiteral("S") : QStringLiteral(" "));
            !r)
            return r;
        if (held)
            continue;
        for (const char *field : {s.place, s.church}) {
            if (const store::Result r = filhos.field(QLatin1String(field)).clear(); !r)
                return r;
        }
    }
    return {};
}

QString changeLogFailureMessage(const QString &error)
{
    return QStringLiteral("Falha na gravação do log de alteração de clientes/fornecedores p/ "
                          "registro 0175 do sped!\n\n") +
           error;
}

TDMClifor::TDMClifor(QObject *parent)
    : QObject(parent), TClifor(QStringLiteral("NORVAK"), QStringLiteral("CLIFOR.DB")),
      TCliFor2(QStringLiteral("NORVAK"), QStringLiteral("CLIFOR2.DB")),
      QFilhos(QStringLiteral("NORVAK")),
      TFilhos(QStringLiteral("NORVAK"), QStringLiteral("FILHOS.DB")),
      tSped_AlteraClifor(QStringLiteral("NORVAK"), QStringLiteral("Sped_AlteraClifor.DB")),
      TLimitCod(QStringLiteral("NORVAK"), QStringLiteral("Limitcod.DB")),
      TCadCon(QStringLiteral("NORVAK"), QStringLiteral("Contas.DB")),
      TConceito(QStringLiteral("NORVAK"), QStringLiteral("Conceito.DB")),
      TVendedor(QStringLiteral("NORVAK"), QStringLiteral("Vendedor.DB")),
      TRegiao(QStringLiteral("NORVAK"), QStringLiteral("Regiao.DB")),
      TBanco(QStringLiteral("NORVAK"), QStringLiteral("Banco.DB")),
      TTranspor(QStringLiteral("NORVAK"), QStringLiteral("Transpor.DB")),
      TVencto(QStringLiteral("NORVAK"), QStringLiteral("Vencto.DB")),
      TPraca(QStringLiteral("NORVAK"), QStringLiteral("Praca.db")),
      TPaises(QStringLiteral("NORVAK"), QStringLiteral("PAISES.DB")),
      tbMunic(QStringLiteral("NORVAK"), QStringLiteral("MUNIC.DB")),
      Tclprvend(QStringLiteral("NORVAK"), QStringLiteral("CLPRVEND.DB")),
      Query1(QStringLiteral("NORVAK")), Query2(QStringLiteral("NORVAK")),
      Query3(QStringLiteral("NORVAK")), Query4(QStringLiteral("NORVAK")),
      Query5(QStringLiteral("NORVAK")), Query6(QStringLiteral("NORVAK")),
      Query8(QStringLiteral("NORVAK")), Query9(QStringLiteral("NORVAK")),
      Query10(QStringLiteral("NORVAK")), QClprvend(QStringLiteral("NORVAK")),
      QVende(QStringLiteral("NORVAK")), QNivel2(QStringLiteral("NORVAK")),
      Query7(QStringLiteral("NORVAK"))
{
    setObjectName(QStringLiteral("DMClifor"));

    // The name index is chosen by name when the register opens (openClifor); until then the
    // same order by its fields, without reaching the database at start-up.
    (void)TClifor.setIndexFieldNames(QStringLiteral("Filial;NOME"));
    // NomeConc is computed per row from Cod_Conc through descConceito. A null code, or a code with
    // no description, gives a null value rather than an empty text.
    TClifor.addCalculatedField({QStringLiteral("NomeConc"), store::FieldType::Text, 30, false, {}},
                               [this](const store::Dataset &ds, int row) -> QVariant {
                                   const QVariant code =
                                       ds.valueAt(row, ds.fieldIndex(QStringLiteral("Cod_Conc")));
                                   if (code.isNull())
                                       return {};
                                   const QString text = descConceito(code.toLongLong());
                                   return text.isEmpty() ? QVariant() : QVariant(text);
                               });
    // Any open, close, post or delete on TConceito marks the description cache stale, so the next
    // NomeConc lookup reloads every rating.
    for (const auto signal : {&store::Dataset::afterOpen, &store::Dataset::afterClose,
                              &store::Dataset::afterPost, &store::Dataset::afterDelete})
        connect(&TConceito, signal, this, [this] { m_conceitosLoaded = false; });

    // Both tables follow the current TClifor row on Filial and Cod_Clifor. writeChangeLog relies
    // on this: its locate by date only sees the current partner's log rows.
    for (store::Table *detail : {&TCliFor2, &tSped_AlteraClifor}) {
        (void)detail->setIndexFieldNames(QStringLiteral("Filial;Cod_Clifor"));
        detail->setMasterSource(&TClifor, QStringLiteral("Filial;Cod_Clifor"));
    }

    QFilhos.addSql(QStringLiteral("Select *"));
    QFilhos.addSql(QStringLiteral("From Filhos"));
    QFilhos.addSql(QStringLiteral("Where Filial = :Filial"));
    QFilhos.addSql(QStringLiteral("and Cod_Clifor = :Cod_Clifor"));
    // QFilhos is given TClifor as data source, and TFilhos in turn follows QFilhos on three
    // fields, Numero included.
    QFilhos.setDataSource(&TClifor);
    TFilhos.setMasterSource(&QFilhos, QStringLiteral("Filial;Cod_Clifor;Numero"));
    // Before each post of a child record, its sacrament flags and texts are derived by
    // applyChildRules.
    TFilhos.setBeforePost([](store::Dataset &ds) { return applyChildRules(ds); });

    tbMunic.addCalculatedField({QStringLiteral("CalcCep"), store::FieldType::Text, 10, false, {}},
                               [](const store::Dataset &ds, int row) -> QVariant {
                                   return calcCep(
                                       ds.textAt(row, ds.fieldIndex(QStringLiteral("CoCep"))),
                                       ds.textAt(row, ds.fieldIndex(QStringLiteral("InFaixa"))));
                               });

    // Each of levels 1 to 8 gets a query on its own Conniv table, and every %1 takes the level, so
    // level 3 selects Nivel3 and Descric3 from Conniv3. Each level in this range maps to a query,
    // so q is never null here.
    for (int level = 1; level <= 8; ++level) {
        store::Query *q = accountLevelQuery(level);
        q->addSql(QStringLiteral("Select Nivel%1,Descric%1").arg(level));
        q->addSql(QStringLiteral("From Conniv%1").arg(level));
        q->addSql(QStringLiteral("where Filial = :Filial"));
        q->addSql(QStringLiteral("Order By Descric%1, Nivel%1").arg(level));
    }

    for (const char *line :
         {"Select *", "From Clprvend, Estniv2, Vendedor", "Where Clprvend.Filial = :CodFil",
          "and Clprvend.Cod_Clifor = :CodCli", "and Estniv2.Filial = Clprvend.Filial",
          "and Estniv2.Nivel2 = Clprvend.Nivel2", "and Vendedor.Filial = Clprvend.Filial",
          "and Vendedor.Cod_Vende = Clprvend.Cod_Vende",
          "Order By Clprvend.Nivel2, Vendedor.Nome_Vende, Vendedor.Cod_Vende"})
        QClprvend.addSql(QLatin1String(line));
    for (const char *line : {"Select *", "From Vendedor", "Where Filial = :CodFil",
                             "and Cod_Vende < 100", "Order By Nome_Vende, Cod_Vende"})
        QVende.addSql(QLatin1String(line));
    for (const char *line :
         {"Select *", "From Estniv2", "Where Filial = :CodFil", "Order By Descric2, Nivel2"})
        QNivel2.addSql(QLatin1String(line));
    for (const char *line : {"Update Clifor", "Set Ativo = True", "where ativo is null"})
        Query7.addSql(QLatin1String(line));

    // Starting an Edit takes the snapshot; starting an Insert or a cancel drops it; a post may
    // write the change log.
    connect(&TClifor, &store::Dataset::stateChanged, this, &TDMClifor::TCliforStateChanged);
    connect(&TClifor, &store::Dataset::afterPost, this, &TDMClifor::TCliforAfterPost);
    connect(&TClifor, &store::Dataset::afterCancel, this, [this] { m_snapshotTaken = false; });
    for (store::Table *table : {&TCliFor2, &TFilhos, &tSped_AlteraClifor}) {
        // Each satellite table is flushed right after its own post, and any failure is shown to
        // the user.
        connect(table, &store::Dataset::afterPost, this, [table] { writeThrough(*table); });
    }
}

TDMClifor::~TDMClifor() = default;

store::Result TDMClifor::openClifor()
{
    // The index is set by name before opening; if that fails, the table is not opened.
    if (const store::Result r = TClifor.setIndexName(QStringLiteral("Nome do Cliente/Fornecedo"));
        !r)
        return r;
    return TClifor.open();
}

store::Query *TDMClifor::accountLevelQuery(int level)
{
    // Query7 is outside this mapping; it holds the Ativo update.
    switch (level) {
    case 1:
        return &Query2;
    case 2:
        return &Query3;
    case 3:
        return &Query4;
    case 4:
        return &Query5;
    case 5:
        return &Query6;
    case 6:
        return &Query8;
    case 7:
        return &Query9;
    case 8:
        return &Query10;
    default:
        return nullptr;
    }
}

QDate TDMClifor::today() const
{
    // An invalid m_today means no day was set, so the system date is read on each call.
    return m_today.isValid() ? m_today : QDate::currentDate();
}

QString TDMClifor::descConceito(qint64 codConc) const
{
    // The cache is filled from every TConceito row in one pass, opening the table if it is closed;
    // since the method is const, this needs the const_cast. If the table cannot be opened, an
    // empty description is returned and the cache stays unloaded, so the next call tries again. A
    // code present twice keeps the last row's description, and an unknown code gives an empty
    // text.
    if (!m_conceitosLoaded) {
        auto &table = const_cast<store::Table &>(TConceito);
        if (!table.isOpen() && !table.open())
            return {};
        m_conceitos.clear();
        const int code = table.fieldIndex(QStringLiteral("Cod_Conc"));
        const int desc = table.fieldIndex(QStringLiteral("DESC_CONC"));
        for (int row = 0; row < table.recordCount(); ++row)
            m_conceitos.insert(table.valueAt(row, code).toLongLong(), table.textAt(row, desc));
        m_conceitosLoaded = true;
    }
    return m_conceitos.value(codConc);
}

// Edit begins with the row freshly read, which is the moment the snapshot describes.
void TDMClifor::TCliforStateChanged(store::DatasetState state)
{
    if (state == store::DatasetState::Edit)
        TCliforBeforeEdit();
    else if (state == store::DatasetState::Insert)
        m_snapshotTaken = false;
}

void TDMClifor::TCliforBeforeEdit()
{
    // The values are the field texts of the current TClifor row, read while it still holds the
    // stored values.
    m_snapshot = takeCliforSnapshot(currentFiscalData());
    m_snapshotTaken = true;
}

PartnerFiscalData TDMClifor::currentFiscalData()
{
    const auto text = [this](const char *name) {
        return TClifor.field(QLatin1String(name)).asString();
    };
    PartnerFiscalData d;
    d.nome = text("NOME");
    d.codPais = text("Cod_Pais");
    d.cgc = text("CGC");
    d.inscEst = text("INSC_EST");
    d.codMunicipio = text("CodMunicipio");
    d.inscSuframa = text("InscSuframa");
    d.endereco = text("ENDERECO");
    d.numero = text("NUMERO");
    d.complemento = text("COMPLEMENTO");
    d.bairro = text("BAIRRO");
    return d;
}

void TDMClifor::TCliforAfterPost()
{
    // The flush comes first, so the partner is stored whether or not a log entry follows.
    writeThrough(TClifor);
    const bool pending = m_logPending;
    const bool altered = m_snapshotTaken;
    // Both flags are cleared before any log work, so a failed log write cannot leave the next post
    // of TClifor treated as a pending alteration.
    m_logPending = false;
    m_snapshotTaken = false;
    // Logging needs both the screen's request and a snapshot taken when Edit began. An inclusion
    // may have the request but has no snapshot, so it is not logged.
    if (!pending || !altered)
        return;
    const ChangeLogEntries entries = changeLogEntries(m_snapshot, currentFiscalData());
    if (entries.isEmpty())
        return;
    if (const store::Result r = writeChangeLog(entries); !r) {
        // A log row left in Edit or Insert by the failed write is cancelled so the log table is
        // not left mid-edit; the partner itself stays posted.
        if (tSped_AlteraClifor.isEditing())
            tSped_AlteraClifor.cancel();
        prompt::error(changeLogFailureMessage(r.message()));
    }
}

store::Result TDMClifor::writeChangeLog(const ChangeLogEntries &entries)
{
    store::Table &log = tSped_AlteraClifor;
    // Re-read for the partner just posted: its row may have moved in the name order, and
    // another workstation may have logged it today.
    if (const store::Result r = log.isOpen() ? log.refresh() : log.open(); !r)
        return r;
    const QDate day = today();
    // There is one log row per partner and day. If today's row exists, it is edited: fields
    // changed again today overwrite the earlier old values, and fields not changed now keep them.
    // Otherwise a new row is appended.
    const store::Result started =
        log.locate(QStringLiteral("Dt_Altera"), day) ? log.edit() : log.append();
    if (!started)
        return started;
    ChangeLogEntries values{
        {QStringLiteral("Filial"), TClifor.field(QStringLiteral("Filial")).asString()},
        {QStringLiteral("Cod_Clifor"), TClifor.field(QStringLiteral("Cod_Clifor")).asString()},
        {QStringLiteral("AnoMes"), changeLogMonth(day)},
    };
    // The key fields come first, then the changes in changeLogEntries' order.
    values += entries;
    for (const auto &[name, value] : std::as_const(values)) {
        const store::Field field = log.field(name);
        // A value longer than a positive field width is cut to it, so a 40-character address in a
        // 30-wide field keeps its first 30 characters. A width of zero or less leaves the value
        // whole.
        const QString cut = field.width() > 0 ? value.left(field.width()) : value;
        if (const store::Result r = log.field(name).setAsString(cut); !r)
            return r;
    }
    // Dt_Altera is set as a date, after the text fields, and the row is then posted; that post
    // triggers the flush connected in the constructor.
    if (const store::Result r = log.field(QStringLiteral("Dt_Altera")).setAsDate(day); !r)
        return r;
    return log.post();
}

} // namespace partners
