/*
 * Runs the extintor-cli commands from a table that gives each one its name, usage line, valued
 * options, flags, repeatable and required options, and the function that does its work.
 * runCliCommand finds the entry by name and either answers --help or calls run. run parses the
 * options, checks the required ones and reads --hoje. Unless the command opens no data, it then
 * points the database alias at --dados, refuses output files that would hit the database, and
 * opens it. For commands that need a company, it also positions the company table before the
 * command runs. Each step returns an Outcome, the first non-zero status ends the chain, and its
 * message goes to the standard error.
 */
#include "app/clicommands.h"

#include "app/cliarguments.h"
#include "app/clihelp.h"
#include "app/clibackup.h"
#include "app/cliimport.h"
#include "app/clilabels.h"
#include "app/clinotices.h"
#include "extinguisher/expiryreport.h"
#include "extinguisher/memorialreport.h"
#include "extinguisher/powderreport.h"
#include "extinguisher/reportinput.h"
#include "extinguisher/revisionreport.h"
#include "extinguisher/sealreport.h"
#include "partners/reports/clientlisting.h"
#include "partners/reports/clientregisterreport.h"
#include "partners/reports/clientsbycityreport.h"
#include "printing/impres.h"
#include "printing/preparedreport.h"
#include "shell/dmfilial.h"
#include "shell/session.h"
#include "store/database.h"
#include "store/datafile.h"
#include "store/query.h"
#include "workshop/conclusion.h"
#include "workshop/maintenancereport.h"
#include "workshop/maintenancerules.h"
#include "workshop/orderdata.h"
#include "workshop/serviceorderdocument.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <functional>

namespace app {

namespace {

// run appends these to every command's valued options and the help lists them. So every command
// accepts them, including restaurar, whose own valued list does not name --dados.
const QStringList commonOptions = {QStringLiteral("--dados"), QStringLiteral("--filial"),
                                   QStringLiteral("--hoje")};

// A failure of the command, with its exit code.
struct Outcome
{
    // The chains below test status as a truth value. A default-built Outcome ({}) carries CliDone
    // and lets the chain go on, so CliDone must be the zero status; any other status stops the
    // chain and is returned as the exit code.
    int status = CliDone;
    // Empty when the command has already printed its own messages; runCliCommand then writes
    // nothing more to the standard error.
    QString message;
};

// CliBadArguments also makes runCliCommand print the command's usage line after the message, while
// failed() below reports only the message.
Outcome badArguments(const QString &message)
{
    return {CliBadArguments, message};
}

Outcome failed(const QString &message)
{
    return {CliFailed, message};
}

// What every command has once the common options are read: the company standing in the
// company table and the date the report takes as today.
struct CliContext
{
    // Parsed in run before anything else; every later step reads options from here.
    CliArguments arguments;
    // Stays null for commands that do not need a company. run points it at a company object on its
    // own stack only while that command runs, so nothing may keep it afterwards.
    shell::TDMFilial *company = nullptr;
    // The system date unless --hoje is given; reports, conclusions and the text engine's clock use
    // it.
    QDate today;
    // Read from the session on every call rather than stored in the context, so it gives whatever
    // company the session holds at that moment.
    int filial() const { return shell::session().FilialAtual; }
};

// Points the alias at --dados when given; nothing is opened yet. An import may fill a new,
// empty directory.
Outcome chooseDataDirectory(const CliArguments &arguments, bool newDirectoryAllowed)
{
    // Without --dados the alias keeps whatever location it already has.
    if (arguments.has(QStringLiteral("--dados"))) {
        // When a new directory is allowed (commands with needsCompany false: imports, backup,
        // copias), any existing directory passes. Otherwise the directory must already hold the
        // SQLite database file. For example, an empty directory is accepted by importar-paradox
        // but rejected by revisao.
        const QString directory = arguments.value(QStringLiteral("--dados"));
        // An absent directory would silently become a new empty database.
        const bool usable = newDirectoryAllowed
                                ? QFileInfo(directory).isDir()
                                : QFileInfo::exists(store::sqliteDatabaseFile(directory));
        if (!usable) {
            return badArguments(
                QStringLiteral("--dados: '%1' não é um diretório de dados").arg(directory));
        }
        store::DataLocation location;
        location.kind = store::DataLocation::Kind::Sqlite;
        // Stored as an absolute path, so a relative --dados resolves against the working directory
        // at this moment.
        location.directory = QDir(directory).absolutePath();
        // Only the alias location is set here; openDataDirectory later opens the database by the
        // alias name.
        store::Databases::setAliasLocation(location);
    }
    return {};
}

// A document aimed at a file of the database would replace the data: refused before anything
// is opened or written.
Outcome checkOutputFiles(const CliArguments &arguments)
{
    // Only --pdf and --txt are checked, and only when given; checkDocumentTarget decides which
    // paths count as a database file. This runs before openDataDirectory, so a refused path leaves
    // the data unopened.
    for (const QString &option : {QStringLiteral("--pdf"), QStringLiteral("--txt")}) {
        if (!arguments.has(option))
            continue;
        if (const store::Result allowed = store::checkDocumentTarget(arguments.value(option));
            !allowed)
            return badArguments(QStringLiteral("%1: %2").arg(option, allowed.message()));
    }
    return {};
}

Outcome openDataDirectory()
{
    store::Database *database = nullptr;
    // The database pointer is not used here; only the success of the open matters to the chain.
    if (const store::Result opened = store::Databases::open(QStringLiteral("NORVAK"), &database);
        !opened)
        return failed(opened.message());
    return {};
}

Outcome enterCompany(CliContext &context)
{
    // The company table is opened on the company object that run created, and is left positioned
    // on the chosen row for the command to read (for example Fil_Cidade or Nome).
    store::Table &filial = context.company->TFilial;
    if (const store::Result opened = filial.open(); !opened)
        return failed(opened.message());
    // With --filial, the number must parse and match a Filial row. For example, --filial 3 with no
    // company 3 is a bad argument, not a failure.
    if (context.arguments.has(QStringLiteral("--filial"))) {
        int number = 0;
        if (const store::Result read =
                context.arguments.wholeNumber(QStringLiteral("--filial"), number);
            !read)
            return badArguments(read.message());
        if (!filial.locate(QStringLiteral("Filial"), number))
            return badArguments(QStringLiteral("--filial: empresa %1 não cadastrada").arg(number));
    } else if (filial.isEmpty()) {
        return failed(QStringLiteral("Não há empresa cadastrada."));
    } else {
        filial.first(); // the company the company window proposes first
    }
    // Called only after the table stands on a valid row, since every path that reaches this point
    // has positioned it.
    shell::enterCompany(filial);
    return {};
}

Outcome readToday(CliContext &context)
{
    // Set first so that a command without --hoje still has a valid today.
    context.today = QDate::currentDate();
    if (!context.arguments.has(QStringLiteral("--hoje")))
        return {};
    // On a parse error the command stops with a bad argument, so a half-read date is never used.
    if (const store::Result read = context.arguments.date(QStringLiteral("--hoje"), context.today);
        !read)
        return badArguments(read.message());
    return {};
}

// The report screens' client list, standing on the client given by --cliente.
Outcome findClient(const CliContext &context, store::Query &clients)
{
    // Reads --cliente as a whole number, reporting a bad argument when it is not one.
    int code = 0;
    if (const store::Result read = context.arguments.wholeNumber(QStringLiteral("--cliente"), code);
        !read)
        return badArguments(read.message());
    // The screens' client list, narrowed to the one client instead of read whole.
    clients.addSql(extinguisher::reportClientSelect(context.filial()));
    clients.addSql(QStringLiteral(" AND COD_CLIFOR = :PCLIENTE"));
    clients.setParam(QStringLiteral("PCLIENTE"), code);
    if (const store::Result opened = clients.open(); !opened)
        return failed(opened.message());
    // An unknown client, or a client of another company, leaves the query empty. This is reported
    // as a bad argument that names both the client and the company number.
    if (clients.isEmpty()) {
        return badArguments(QStringLiteral("--cliente: cliente %1 não cadastrado na empresa %2")
                                .arg(code)
                                .arg(context.filial()));
    }
    // The query stays open on the client's row; the report is built on it, so the caller must keep
    // it alive while the report runs.
    return {};
}

// Turns the report's save result into an Outcome, so that a write failure becomes CliFailed.
Outcome savePdf(const printing::PreparedReport &report, const QString &path)
{
    if (const store::Result saved = report.savePdf(path); !saved)
        return failed(saved.message());
    return {};
}

Outcome outputPath(const CliContext &context, const QStringList &options, QString &option,
                   QString &path)
{
    // oneOf decides which of the listed options was given and reports its own message otherwise.
    // option then holds the chosen name, which the caller compares to choose the output form.
    if (const store::Result chosen = context.arguments.oneOf(options, option); !chosen)
        return badArguments(chosen.message());
    path = context.arguments.value(option);
    return {};
}

// The output option is checked before the client, so a missing --pdf/--txt is reported without
// querying anything.
Outcome revisao(CliContext &context)
{
    QString option;
    QString path;
    if (Outcome o =
            outputPath(context, {QStringLiteral("--pdf"), QStringLiteral("--txt")}, option, path);
        o.status)
        return o;
    store::Query clients;
    if (Outcome o = findClient(context, clients); o.status)
        return o;
    // Built on the narrowed client query and the company table, both positioned by the earlier
    // steps.
    extinguisher::RevisionReport report(&clients, &context.company->TFilial);
    if (const store::Result opened = report.open(); !opened)
        return failed(opened.message());
    // --txt takes the text export and ends there; any other choice from outputPath can only be
    // --pdf.
    if (option == QStringLiteral("--txt")) {
        if (const store::Result written = report.exportText(path); !written)
            return failed(written.message());
        return {};
    }
    return savePdf(report.prepare(true, context.today, printing::Pages::WhileDrawn), path);
}

Outcome readPeriod(const CliContext &context, QDate &first, QDate &last)
{
    // Both dates are read with the same date parser. Their order is not checked here: callers that
    // need it call extinguisher::checkPeriod.
    if (const store::Result read = context.arguments.date(QStringLiteral("--inicio"), first); !read)
        return badArguments(read.message());
    if (const store::Result read = context.arguments.date(QStringLiteral("--fim"), last); !read)
        return badArguments(read.message());
    return {};
}

Outcome vencimentos(CliContext &context)
{
    QString option;
    QString path;
    if (Outcome o = outputPath(context, {QStringLiteral("--pdf")}, option, path); o.status)
        return o;
    QDate first;
    QDate last;
    if (Outcome o = readPeriod(context, first, last); o.status)
        return o;
    QList<int> clients;
    // --clientes is parsed before the period is checked, so a malformed code list is reported
    // first.
    if (const store::Result parsed = extinguisher::parseClientCodes(
            context.arguments.value(QStringLiteral("--clientes")), clients);
        !parsed)
        return badArguments(parsed.message());
    // Only after both dates and the client list pass is the report opened against the data.
    if (const store::Result period = extinguisher::checkPeriod(first, last); !period)
        return badArguments(period.message());
    extinguisher::ExpiryReport report;
    if (const store::Result opened =
            report.open(context.filial(), first, last, clients, printing::Pages::WhileDrawn);
        !opened)
        return failed(opened.message());
    // Set after open and before prepare; --somente-clientes is a flag, so its presence alone sets
    // it.
    report.setOnlyClients(context.arguments.has(QStringLiteral("--somente-clientes")));
    return savePdf(report.prepare(context.today, printing::Pages::WhileDrawn), path);
}

Outcome memorial(CliContext &context)
{
    QString option;
    QString path;
    if (Outcome o = outputPath(context, {QStringLiteral("--pdf")}, option, path); o.status)
        return o;
    // A revision date is checked as the screen checks it: an impossible one is never signed.
    if (!context.arguments.value(QStringLiteral("--revisao")).trimmed().isEmpty()) {
        QDate revision;
        if (const store::Result read =
                context.arguments.date(QStringLiteral("--revisao"), revision);
            !read)
            return badArguments(read.message());
    }
    store::Query clients;
    if (Outcome o = findClient(context, clients); o.status)
        return o;
    extinguisher::MemorialReport report(&clients);
    if (const store::Result opened = report.open(); !opened)
        return failed(opened.message());
    // Each of these texts is empty when its option is absent.
    extinguisher::MemorialTexts texts;
    texts.resp = context.arguments.value(QStringLiteral("--resp"));
    texts.crea = context.arguments.value(QStringLiteral("--crea"));
    texts.revisao = context.arguments.value(QStringLiteral("--revisao"));
    texts.vistoriador = context.arguments.value(QStringLiteral("--vistoriador"));
    // The city comes from the company row that enterCompany positioned.
    const QString city = context.company->TFilial.field(QStringLiteral("Fil_Cidade")).asString();
    return savePdf(report.prepare(texts, city, context.today, printing::Pages::WhileDrawn), path);
}

Outcome selos(CliContext &context)
{
    QString option;
    QString path;
    if (Outcome o = outputPath(context, {QStringLiteral("--pdf")}, option, path); o.status)
        return o;
    QDate first;
    QDate last;
    if (Outcome o = readPeriod(context, first, last); o.status)
        return o;
    QString firstSeal;
    QString lastSeal;
    // Both seal bounds are mandatory here, although the command's required list leaves them out.
    // They are therefore checked only after the dates, just before the report opens.
    if (const store::Result read =
            context.arguments.required(QStringLiteral("--selo-inicial"), firstSeal);
        !read)
        return badArguments(read.message());
    if (const store::Result read =
            context.arguments.required(QStringLiteral("--selo-final"), lastSeal);
        !read)
        return badArguments(read.message());
    extinguisher::SealReport report;
    if (const store::Result opened = report.open(context.filial(), first, last, firstSeal, lastSeal,
                                                 printing::Pages::WhileDrawn);
        !opened)
        return failed(opened.message());
    // The heading is built from the option text as typed, not from the parsed dates. For example,
    // --inicio 01/01/2020 --fim 31/01/2020 gives "DE 01/01/2020 A 31/01/2020".
    const QString period = QStringLiteral("DE ") +
                           context.arguments.value(QStringLiteral("--inicio")) +
                           QStringLiteral(" A ") + context.arguments.value(QStringLiteral("--fim"));
    return savePdf(report.prepare(period, context.today, printing::Pages::WhileDrawn), path);
}

// The text report engine set for text printing to the file, as the destination dialog leaves it
// for a printer port when the user only presses OK (compressed pitch), with --linhas N lines
// per page (66 by default) and the header dated --hoje.
Outcome textToFile(const CliContext &context, const QString &path)
{
    // A non-numeric --linhas and a value of zero or less give the same message; an absent --linhas
    // keeps 66.
    int lines = 66;
    if (context.arguments.has(QStringLiteral("--linhas"))) {
        if (!context.arguments.wholeNumber(QStringLiteral("--linhas"), lines).ok() || lines <= 0)
            return badArguments(QStringLiteral("Informe o número de linhas por página!"));
    }
    // printing::impres() returns one shared engine, so these settings remain for whatever prints
    // next in this run of the program.
    printing::L_Impres &imp = printing::impres();
    imp.ImpModo = QLatin1Char('T');
    imp.ImpCodCompressao = printing::codigoCompactado();
    imp.ImpDestino = QLatin1Char('I');
    // Stored absolute, so the engine writes where the user meant even if the working directory
    // changes later.
    imp.ImpSaida = QFileInfo(path).absoluteFilePath();
    imp.ImpLinhasEscolhidas = lines;
    const QDate today = context.today;
    // The header clock keeps the --hoje date but takes the time of day when asked. today is
    // captured by value, so the lambda does not depend on the context outliving it.
    imp.setClock([today] { return QDateTime(today, QTime::currentTime()); });
    return {};
}

Outcome consumoPq(CliContext &context)
{
    const CliArguments &arguments = context.arguments;
    extinguisher::PowderRequest request;
    const QString kind = arguments.value(QStringLiteral("--tipo"));
    // Only the exact lowercase words are accepted; anything else, including an absent --tipo, is a
    // bad argument.
    if (kind == QStringLiteral("novos"))
        request.kind = extinguisher::PowderKind::Novos;
    else if (kind == QStringLiteral("usados"))
        request.kind = extinguisher::PowderKind::Usados;
    else if (kind == QStringLiteral("ambos"))
        request.kind = extinguisher::PowderKind::Ambos;
    else
        return badArguments(QStringLiteral("Informe --tipo novos, usados ou ambos"));
    // Only ambos produces the service document; novos and usados produce the text report.
    const bool service = request.kind == extinguisher::PowderKind::Ambos;
    QString option;
    QString path;
    if (Outcome o =
            outputPath(context, {QStringLiteral("--pdf"), QStringLiteral("--txt")}, option, path);
        o.status)
        return o;
    // The kind fixes the output form: ambos requires --pdf, while novos or usados require --txt.
    // For example, --tipo usados --pdf r.pdf stops with "--tipo usados gera --txt".
    if (service != (option == QStringLiteral("--pdf"))) {
        return badArguments(service ? QStringLiteral("--tipo ambos gera --pdf")
                                    : QStringLiteral("--tipo %1 gera --txt").arg(kind));
    }
    // This runs for both forms, so --linhas is validated, and the engine aimed at the path, even
    // when the PDF is chosen.
    if (Outcome o = textToFile(context, path); o.status)
        return o;
    const QList<std::pair<const char *, QDate *>> dates = {
        {"--carga-inicial", &request.firstCharge},
        {"--carga-final", &request.lastCharge},
        {"--os-inicial", &request.firstOrder},
        {"--os-final", &request.lastOrder}};
    // The four dates are read in the order listed, so the first bad one is the one reported.
    for (const auto &[name, date] : dates) {
        if (const store::Result read = arguments.date(QLatin1String(name), *date); !read)
            return badArguments(read.message());
    }
    // Only the charge period is checked for order; the order-date bounds are passed as read.
    if (const store::Result period =
            extinguisher::checkPeriod(request.firstCharge, request.lastCharge);
        !period)
        return badArguments(period.message());
    // The charge bounds are also passed as the text that was typed, alongside the parsed dates.
    request.firstChargeText = arguments.value(QStringLiteral("--carga-inicial"));
    request.lastChargeText = arguments.value(QStringLiteral("--carga-final"));
    request.firstSeal = arguments.value(QStringLiteral("--selo-inicial"));
    request.lastSeal = arguments.value(QStringLiteral("--selo-final"));

    extinguisher::PowderReport report;
    if (const store::Result opened = report.open(request); !opened)
        return failed(opened.message());
    // The service table must be filled before prepareService builds the PDF from it.
    if (service) {
        if (const store::Result filled = report.fillServiceTable(context.today); !filled)
            return failed(filled.message());
        return savePdf(report.prepareService(&context.company->TFilial, context.today), path);
    }
    // The report sets its own pitch.
    if (const store::Result printed = report.printText(false); !printed)
        return failed(printed.message());
    return {};
}

// A code option read as a whole number when given; the proposed bound otherwise.
Outcome optionalCode(const CliArguments &arguments, const QString &option, int &code)
{
    // When the option is absent, code is left untouched, so the request keeps its own default
    // bound.
    if (!arguments.has(option))
        return {};
    if (const store::Result read = arguments.wholeNumber(option, code); !read)
        return badArguments(read.message());
    return {};
}

// The text file of a client listing: the engine set for it, and the page long enough for the
// listing's header and a client.
Outcome listingFile(const CliContext &context, int minimumLines)
{
    QString option;
    QString path;
    // Client listings are text only, so --txt is the single accepted output.
    if (Outcome o = outputPath(context, {QStringLiteral("--txt")}, option, path); o.status)
        return o;
    if (Outcome o = textToFile(context, path); o.status)
        return o;
    // Checked against the lines just set on the engine, before any report is opened. For example,
    // a --linhas smaller than the report's MinimumLines is a bad argument.
    if (const store::Result fits = partners::checkPageLength(printing::impres(), minimumLines);
        !fits)
        return badArguments(fits.message());
    return {};
}

Outcome cadastroClientes(CliContext &context)
{
    const CliArguments &arguments = context.arguments;
    partners::ClientRegisterRequest request;
    const QString order = arguments.value(QStringLiteral("--ordem"));
    // Only the exact words alfabetica and codigo are accepted; an absent --ordem is a bad
    // argument.
    if (order == QStringLiteral("alfabetica"))
        request.order = partners::RegisterOrder::Alfabetica;
    else if (order == QStringLiteral("codigo"))
        request.order = partners::RegisterOrder::Codigo;
    else
        return badArguments(QStringLiteral("Informe --ordem alfabetica ou codigo"));
    const QString firstName = QStringLiteral("--nome-inicial");
    const QString lastName = QStringLiteral("--nome-final");
    // Name bounds make sense only in alphabetical order, so giving either one with --ordem codigo
    // is refused rather than ignored.
    if (request.order == partners::RegisterOrder::Codigo &&
        (arguments.has(firstName) || arguments.has(lastName)))
        return badArguments(
            QStringLiteral("%1 e %2 valem só com --ordem alfabetica").arg(firstName, lastName));
    if (arguments.has(firstName))
        request.firstName = arguments.value(firstName);
    if (arguments.has(lastName))
        request.lastName = arguments.value(lastName);
    if (Outcome o = optionalCode(arguments, QStringLiteral("--codigo-inicial"), request.firstCode);
        o.status)
        return o;
    if (Outcome o = optionalCode(arguments, QStringLiteral("--codigo-final"), request.lastCode);
        o.status)
        return o;
    const QString firstDate = QStringLiteral("--cadastro-inicial");
    const QString lastDate = QStringLiteral("--cadastro-final");
    // The registration dates come as a pair: one given without the other is a bad argument, and
    // neither leaves the request's defaults.
    if (arguments.has(firstDate) != arguments.has(lastDate))
        return badArguments(QStringLiteral("Informe %1 e %2 juntos").arg(firstDate, lastDate));
    if (arguments.has(firstDate)) {
        for (const auto &[option, date] : {std::pair{firstDate, &request.firstRegistration},
                                           std::pair{lastDate, &request.lastRegistration}}) {
            if (const store::Result read = arguments.date(option, *date); !read)
                return badArguments(read.message());
        }
    }
    // Inactive clients are printed unless --sem-inativos is given, the reverse of
    // clientes-cidade's default.
    request.printInactive = !arguments.has(QStringLiteral("--sem-inativos"));
    // The file and page length are settled before the report opens the data.
    if (Outcome o = listingFile(context, partners::ClientRegisterReport::MinimumLines); o.status)
        return o;
    partners::ClientRegisterReport report;
    if (const store::Result opened = report.open(); !opened)
        return failed(opened.message());
    if (const store::Result printed = report.print(request); !printed)
        return failed(printed.message());
    // The printing is recorded only after print succeeds, so a failed print leaves no record.
    if (const store::Result recorded = partners::ClientRegisterReport::recordPrinted(); !recorded)
        return failed(recorded.message());
    return {};
}

Outcome clientesCidade(CliContext &context)
{
    const CliArguments &arguments = context.arguments;
    partners::ClientsByCityRequest request;
    if (Outcome o = optionalCode(arguments, QStringLiteral("--codigo-inicial"), request.firstCode);
        o.status)
        return o;
    if (Outcome o = optionalCode(arguments, QStringLiteral("--codigo-final"), request.lastCode);
        o.status)
        return o;
    // Each text bound is copied only when its option is present; otherwise the request keeps its
    // default.
    const QList<std::pair<const char *, QString *>> texts = {
        {"--nome-inicial", &request.firstName},
        {"--nome-final", &request.lastName},
        {"--cidade-inicial", &request.firstCity},
        {"--cidade-final", &request.lastCity},
        {"--uf", &request.state}};
    for (const auto &[option, text] : texts) {
        if (arguments.has(QLatin1String(option)))
            *text = arguments.value(QLatin1String(option));
    }
    // Here inactive clients are left out unless --inativos is given.
    request.printInactive = arguments.has(QStringLiteral("--inativos"));
    request.separateStates = arguments.has(QStringLiteral("--por-estado"));
    // --cidade is repeatable, so all its values are collected in the order given.
    request.cities = arguments.values(QStringLiteral("--cidade"));
    if (Outcome o = listingFile(context, partners::ClientsByCityReport::MinimumLines); o.status)
        return o;
    partners::ClientsByCityReport report;
    // Unlike the register report, this report has no separate open step before print.
    if (const store::Result printed = report.print(request); !printed)
        return failed(printed.message());
    return {};
}

// One command of the table in commands(). Entries there are written positionally, so reordering or
// inserting fields would silently shift the values of every entry that gives the trailing ones.
struct Command
{
    QString name;
    QString usage;
    // Options that take a value; run adds commonOptions to these when parsing.
    QStringList valued;
    // Options that take no value; their presence alone is the setting.
    QStringList flags;
    // Receives the context once run has done every step the entry asks for.
    std::function<Outcome(CliContext &)> run;
    // Options that may appear more than once, read back with values().
    QStringList repeatable = {};
    // Imports fill a data directory that may have no company yet.
    bool needsCompany = true;
    // Checked by checkRequired before today is read and before any data is opened.
    QStringList required = {};
    // A restore must not open (and so create) the data it is about to fill.
    bool opensData = true;
};

// ---- Service orders ----------------------------------------------------------------------------

Outcome orderNumber(const CliContext &context, int &numero)
{
    if (const store::Result read =
            context.arguments.wholeNumber(QStringLiteral("--numero"), numero);
        !read)
        return badArguments(read.message());
    return {};
}

QString shortDate(const QDate &date)
{
    // An invalid date, such as an order with no entry date, becomes ten spaces, the width of
    // dd/MM/yyyy, so the columns after it stay aligned.
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy"))
                          : QString(10, QLatin1Char(' '));
}

// The company's orders as text lines: number, entry, situation, client.
Outcome ordens(CliContext &context)
{
    const CliArguments &arguments = context.arguments;
    workshop::OrderFilter filter;
    if (arguments.has(QStringLiteral("--situacao"))) {
        // The situation is trimmed and upper-cased before the check, so " a " is accepted as A.
        filter.situacao = arguments.value(QStringLiteral("--situacao")).trimmed().toUpper();
        if (!QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("E"),
                         QStringLiteral("X")}
                 .contains(filter.situacao))
            return badArguments(QStringLiteral("--situacao: informe A, C, E ou X"));
    }
    if (arguments.has(QStringLiteral("--cliente"))) {
        int code = 0;
        if (const store::Result read = arguments.wholeNumber(QStringLiteral("--cliente"), code);
            !read)
            return badArguments(read.message());
        // Set only when --cliente is given, so without it the filter places no limit on the
        // client.
        filter.cliente = code;
    }
    // The period comes as a pair, like the registration dates of cadastro-clientes.
    if (arguments.has(QStringLiteral("--inicio")) != arguments.has(QStringLiteral("--fim")))
        return badArguments(QStringLiteral("Informe --inicio e --fim juntos"));
    if (arguments.has(QStringLiteral("--inicio"))) {
        if (Outcome o = readPeriod(context, filter.inicio, filter.fim); o.status)
            return o;
        if (const store::Result period = extinguisher::checkPeriod(filter.inicio, filter.fim);
            !period)
            return badArguments(period.message());
    }
    store::Query orders;
    if (const store::Result opened = workshop::openOrderList(orders, context.filial(), filter);
        !opened)
        return failed(opened.message());
    // Written to the standard output, apart from the error stream that runCliCommand uses.
    QTextStream out(stdout);
    // Each order row gives one line. Number and client code are right-justified to 8 and 6
    // characters and the situation is padded to 10, so longer situation text pushes the rest of
    // its line to the right.
    for (; !orders.eof(); orders.next()) {
        out << QString::number(orders.field(QStringLiteral("Num_OS")).asInteger()).rightJustified(8)
            << "  " << shortDate(orders.field(QStringLiteral("Dt_Entrada")).asDate()) << "  "
            << workshop::orderSituationText(orders.field(QStringLiteral("Situacao")).asString())
                   .leftJustified(10)
            << "  "
            << QString::number(orders.field(QStringLiteral("Cod_CliFor")).asInteger())
                   .rightJustified(6)
            << "  " << workshop::orderClientName(orders) << '\n';
    }
    return {};
}

Outcome concluirOs(CliContext &context)
{
    workshop::Conclusion conclusion;
    conclusion.filial = context.filial();
    if (Outcome o = orderNumber(context, conclusion.numero); o.status)
        return o;
    // The conclusion date defaults to today, which is itself --hoje when that option is given;
    // --data overrides both.
    conclusion.data = context.today;
    if (context.arguments.has(QStringLiteral("--data"))) {
        if (const store::Result read =
                context.arguments.date(QStringLiteral("--data"), conclusion.data);
            !read)
            return badArguments(read.message());
    }
    // The user is the one held in the session; janela carries the fixed text extintor-cli.
    conclusion.usuario = shell::session().UsuarioAtual;
    conclusion.janela = QStringLiteral("extintor-cli");
    if (const store::Result done = workshop::concluiOrdemServico(conclusion); !done)
        return failed(done.message());
    return {};
}

Outcome ordemServico(CliContext &context)
{
    int numero = 0;
    if (Outcome o = orderNumber(context, numero); o.status)
        return o;
    QString option;
    QString path;
    if (Outcome o = outputPath(context, {QStringLiteral("--pdf")}, option, path); o.status)
        return o;
    workshop::ServiceOrderDocument document;
    if (const store::Result opened =
            document.open(context.filial(), numero,
                          context.company->TFilial.field(QStringLiteral("Nome")).asString(),
                          printing::Pages::WhileDrawn);
        !opened)
        return failed(opened.message());
    return savePdf(document.prepare(context.today, printing::Pages::WhileDrawn), path);
}

Outcome relatorioManutencao(CliContext &context)
{
    int numero = 0;
    if (Outcome o = orderNumber(context, numero); o.status)
        return o;
    QString option;
    QString path;
    if (Outcome o = outputPath(context, {QStringLiteral("--pdf")}, option, path); o.status)
        return o;
    workshop::MaintenanceReport report;
    if (const store::Result opened = report.open(
            context.filial(), numero, workshop::companyIdentity(context.company->TFilial),
            printing::Pages::WhileDrawn);
        !opened)
        return failed(opened.message());
    return savePdf(report.prepare(context.today, printing::Pages::WhileDrawn), path);
}

// The import prints its own messages and summary.
Outcome importarParadox(CliContext &context)
{
    // The status of the import becomes the exit code. The empty message keeps runCliCommand from
    // printing anything further, even on failure.
    return {importParadoxTables(context.arguments), QString()};
}

Outcome importarClientes(CliContext &context)
{
    return {importClients(context.arguments), QString()};
}

// The copies print their own messages.
Outcome backupCommand(CliContext &context)
{
    // Like the imports, these return only a status; the message is left empty.
    return {makeBackupCopy(context.arguments), QString()};
}

Outcome copiasCommand(CliContext &context)
{
    return {listBackupCopies(context.arguments), QString()};
}

Outcome restaurarCommand(CliContext &context)
{
    return {restoreBackupCopy(context.arguments), QString()};
}

// The labels return their message to this file, which prints it when the status is not CliDone.
Outcome etiquetas(CliContext &context)
{
    QString message;
    const int status = printClientLabels(context.arguments, message);
    return {status, message};
}

// The notices print their own lines and summary.
Outcome avisosVencimento(CliContext &context)
{
    return {sendExpiryNotices(context.arguments, context.today), QString()};
}

// What a command must be given before anything is opened.
Outcome checkRequired(const CliArguments &arguments, const QStringList &required)
{
    // required() is used only for its presence check, and the value it fills is discarded. Because
    // this runs first, a missing --numero fails without touching the database.
    for (const QString &option : required) {
        QString value;
        if (const store::Result given = arguments.required(option, value); !given)
            return badArguments(given.message());
    }
    return {};
}

// The table is rebuilt on every call. cliUsage, cliCommandNames, cliCommandHelp and runCliCommand
// all read it here, so a new command needs only one entry.
QList<Command> commands()
{
    // Trailing fields follow the Command order: repeatable, needsCompany, required, opensData. For
    // example, concluir-os gives {}, true, {"--numero"}: nothing repeatable, a company needed,
    // --numero required.
    return {
        {QStringLiteral("revisao"),
         QStringLiteral("revisao --cliente C (--pdf ARQ | --txt ARQ)"),
         {QStringLiteral("--cliente"), QStringLiteral("--pdf"), QStringLiteral("--txt")},
         {},
         revisao},
        {QStringLiteral("vencimentos"),
         QStringLiteral("vencimentos --inicio D --fim D [--clientes \"1,2\"] "
                        "[--somente-clientes] --pdf ARQ"),
         {QStringLiteral("--inicio"), QStringLiteral("--fim"), QStringLiteral("--clientes"),
          QStringLiteral("--pdf")},
         {QStringLiteral("--somente-clientes")},
         vencimentos},
        {QStringLiteral("memorial"),
         QStringLiteral("memorial --cliente C [--resp T] [--crea T] [--revisao T] "
                        "[--vistoriador T] --pdf ARQ"),
         {QStringLiteral("--cliente"), QStringLiteral("--resp"), QStringLiteral("--crea"),
          QStringLiteral("--revisao"), QStringLiteral("--vistoriador"), QStringLiteral("--pdf")},
         {},
         memorial},
        {QStringLiteral("selos"),
         QStringLiteral("selos --inicio D --fim D --selo-inicial S --selo-final S --pdf ARQ"),
         {QStringLiteral("--inicio"), QStringLiteral("--fim"), QStringLiteral("--selo-inicial"),
          QStringLiteral("--selo-final"), QStringLiteral("--pdf")},
         {},
         selos},
        {QStringLiteral("consumo-pq"),
         QStringLiteral("consumo-pq --tipo novos|usados|ambos --carga-inicial D --carga-final D "
                        "--os-inicial D --os-final D [--selo-inicial S --selo-final S] "
                        "(--txt ARQ | --pdf ARQ) [--linhas N]"),
         {QStringLiteral("--tipo"), QStringLiteral("--carga-inicial"),
          QStringLiteral("--carga-final"), QStringLiteral("--os-inicial"),
          QStringLiteral("--os-final"), QStringLiteral("--selo-inicial"),
          QStringLiteral("--selo-final"), QStringLiteral("--txt"), QStringLiteral("--pdf"),
          QStringLiteral("--linhas")},
         {},
         consumoPq},
        {QStringLiteral("cadastro-clientes"),
         QStringLiteral("cadastro-clientes --ordem alfabetica|codigo [--nome-inicial T] "
                        "[--nome-final T] [--codigo-inicial N] [--codigo-final N] "
                        "[--cadastro-inicial D --cadastro-final D] [--sem-inativos] --txt ARQ "
                        "[--linhas N]"),
         {QStringLiteral("--ordem"), QStringLiteral("--nome-inicial"),
          QStringLiteral("--nome-final"), QStringLiteral("--codigo-inicial"),
          QStringLiteral("--codigo-final"), QStringLiteral("--cadastro-inicial"),
          QStringLiteral("--cadastro-final"), QStringLiteral("--txt"), QStringLiteral("--linhas")},
         {QStringLiteral("--sem-inativos")},
         cadastroClientes},
        {QStringLiteral("clientes-cidade"),
         QStringLiteral("clientes-cidade [--codigo-inicial N] [--codigo-final N] "
                        "[--nome-inicial T] [--nome-final T] [--cidade-inicial T] "
                        "[--cidade-final T] [--uf UF] [--inativos] [--por-estado] "
                        "[--cidade NOME]... --txt ARQ [--linhas N]"),
         {QStringLiteral("--codigo-inicial"), QStringLiteral("--codigo-final"),
          QStringLiteral("--nome-inicial"), QStringLiteral("--nome-final"),
          QStringLiteral("--cidade-inicial"), QStringLiteral("--cidade-final"),
          QStringLiteral("--uf"), QStringLiteral("--txt"), QStringLiteral("--linhas")},
         {QStringLiteral("--inativos"), QStringLiteral("--por-estado")},
         clientesCidade,
         {QStringLiteral("--cidade")}},
        {QStringLiteral("ordens"),
         QStringLiteral("ordens [--situacao A|C|E|X] [--cliente C] [--inicio D --fim D]"),
         {QStringLiteral("--situacao"), QStringLiteral("--cliente"), QStringLiteral("--inicio"),
          QStringLiteral("--fim")},
         {},
         ordens},
        {QStringLiteral("concluir-os"),
         QStringLiteral("concluir-os --numero N [--data DD/MM/AAAA]"),
         {QStringLiteral("--numero"), QStringLiteral("--data")},
         {},
         concluirOs,
         {},
         true,
         {QStringLiteral("--numero")}},
        {QStringLiteral("ordem-servico"),
         QStringLiteral("ordem-servico --numero N --pdf ARQ"),
         {QStringLiteral("--numero"), QStringLiteral("--pdf")},
         {},
         ordemServico,
         {},
         true,
         {QStringLiteral("--numero")}},
        {QStringLiteral("relatorio-manutencao"),
         QStringLiteral("relatorio-manutencao --numero N --pdf ARQ"),
         {QStringLiteral("--numero"), QStringLiteral("--pdf")},
         {},
         relatorioManutencao,
         {},
         true,
         {QStringLiteral("--numero")}},
        {QStringLiteral("importar-paradox"),
         QStringLiteral("importar-paradox --origem DIR [--substituir] [--pular-duplicados]"),
         {QStringLiteral("--origem")},
         {QStringLiteral("--substituir"), QStringLiteral("--pular-duplicados")},
         importarParadox,
         {},
         false,
         {QStringLiteral("--origem")}},
        {QStringLiteral("importar-clientes"),
         QStringLiteral("importar-clientes --arquivo ARQ.csv [--simular]"),
         {QStringLiteral("--arquivo")},
         {QStringLiteral("--simular")},
         importarClientes,
         {},
         true,
         {QStringLiteral("--arquivo")}},
        {QStringLiteral("backup"),
         QStringLiteral("backup [--destino DIR]"),
         {QStringLiteral("--destino")},
         {},
         backupCommand,
         {},
         false},
        {QStringLiteral("copias"),
         QStringLiteral("copias [--destino DIR]"),
         {QStringLiteral("--destino")},
         {},
         copiasCommand,
         {},
         false},
        {QStringLiteral("restaurar"),
         QStringLiteral("restaurar --origem ARQ (--dados DIR | --schema NOME) [--substituir]"),
         {QStringLiteral("--origem"), QStringLiteral("--schema")},
         {QStringLiteral("--substituir")},
         restaurarCommand,
         {},
         false,
         {QStringLiteral("--origem")},
         false},
        {QStringLiteral("etiquetas"),
         QStringLiteral("etiquetas --cliente C [--predio P] [--modelo 21|14|65|zpl] "
                        "[--posicao N] (--pdf ARQ | --zpl ARQ)"),
         {QStringLiteral("--cliente"), QStringLiteral("--predio"), QStringLiteral("--modelo"),
          QStringLiteral("--posicao"), QStringLiteral("--pdf"), QStringLiteral("--zpl")},
         {},
         etiquetas,
         {},
         true,
         {QStringLiteral("--cliente")}},
        {QStringLiteral("avisos-vencimento"),
         QStringLiteral("avisos-vencimento --mes MM/AAAA [--simular] [--reenviar] [--cliente C]"),
         {QStringLiteral("--mes"), QStringLiteral("--cliente")},
         {QStringLiteral("--simular"), QStringLiteral("--reenviar")},
         avisosVencimento,
         {},
         true,
         {QStringLiteral("--mes")}},
    };
}

// The steps run in a fixed order: parse, required options, today, data location, output targets,
// open the data, then the company. Each later step relies on the earlier ones, and the first
// non-zero status is returned at once.
Outcome run(const Command &command, const QStringList &options)
{
    CliContext context;
    // The valued options passed to the parser are the command's own plus commonOptions.
    if (const store::Result parsed = context.arguments.parse(
            options, command.valued + commonOptions, command.flags, command.repeatable);
        !parsed)
        return badArguments(parsed.message());
    if (Outcome o = checkRequired(context.arguments, command.required); o.status)
        return o;
    if (Outcome o = readToday(context); o.status)
        return o;
    // Only restaurar stops here: it runs with the arguments and today but without the data alias
    // or its output checks, so it can fill a location that does not exist yet.
    if (!command.opensData)
        return command.run(context);
    // newDirectoryAllowed is the reverse of needsCompany, so only commands that need no company
    // may point --dados at a directory without a database.
    if (Outcome o = chooseDataDirectory(context.arguments, !command.needsCompany); o.status)
        return o;
    if (Outcome o = checkOutputFiles(context.arguments); o.status)
        return o;
    if (Outcome o = openDataDirectory(); o.status)
        return o;
    // Commands that need no company run with the data open and context.company still null.
    if (!command.needsCompany)
        return command.run(context);
    // The company object lives on this stack frame and ends when run returns, after the command
    // has finished with it.
    shell::TDMFilial company;
    context.company = &company;
    if (Outcome o = enterCompany(context); o.status)
        return o;
    return command.run(context);
}

} // namespace

QString cliUsage()
{
    // Fixed text first, then one line per command from the table.
    QString text = QStringLiteral("Uso: extintor-cli COMANDO [opções]\n"
                                  "Opções de todos os comandos: --dados DIR --filial N "
                                  "--hoje DD/MM/AAAA\n"
                                  "Ajuda de um comando: extintor-cli COMANDO --help\n"
                                  "Versão: extintor-cli --version\nComandos:\n");
    // The names are padded to the longest one plus two spaces. For example, if
    // relatorio-manutencao (20 characters) is the longest name, every summary starts in column 24
    // after the two leading spaces.
    int width = 0;
    for (const Command &command : commands())
        width = qMax(width, int(command.name.size()));
    for (const Command &command : commands()) {
        text += QStringLiteral("  ") + command.name.leftJustified(width + 2) +
                commandSummary(command.name) + QLatin1Char('\n');
    }
    return text;
}

QStringList cliCommandNames()
{
    QStringList names;
    for (const Command &command : commands())
        names.append(command.name);
    return names;
}

// Returns an empty string for an unknown name; the help lists the command's options together with
// commonOptions.
QString cliCommandHelp(const QString &name)
{
    for (const Command &command : commands()) {
        if (command.name == name)
            return commandHelp(command.name, command.usage,
                               {command.valued, command.flags, command.repeatable},
                               commonOptions);
    }
    return {};
}

int runCliCommand(const QString &name, const QStringList &options)
{
    QTextStream err(stderr);
    for (const Command &command : commands()) {
        if (command.name != name)
            continue;
        // Help is checked before run, so --help works even when required options are missing and
        // nothing is opened.
        if (asksForHelp(options)) {
            QTextStream(stdout) << cliCommandHelp(name);
            return CliDone;
        }
        const Outcome outcome = run(command, options);
        // Nothing is written on success, or when the command already printed its own messages and
        // left the message empty.
        if (outcome.status != CliDone && !outcome.message.isEmpty()) {
            err << outcome.message << '\n';
            if (outcome.status == CliBadArguments)
                err << QStringLiteral("Uso: extintor-cli ") << command.usage << '\n';
        }
        return outcome.status;
    }
    // An unknown command prints the full usage after the error and exits as a bad argument.
    err << QStringLiteral("Comando desconhecido: %1\n").arg(name) << cliUsage();
    return CliBadArguments;
}

} // namespace app
