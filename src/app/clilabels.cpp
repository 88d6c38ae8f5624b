/*
 * Implements the labels command. It checks the options in a fixed order, confirms the client
 * belongs to the session's company and gathers the label records. It then writes either ZPL text
 * or a PDF of laid-out sheets. Mistakes in what the user typed return CliBadArguments through
 * refuse; failures of the data or the files return CliFailed through fail. Both fill message for
 * the caller to show.
 */
#include "app/clilabels.h"

#include "app/clicommands.h"
#include "extinguisher/labelcodes.h"
#include "printing/documentfile.h"
#include "printing/labels.h"
#include "shell/session.h"
#include "store/database.h"
#include "store/query.h"

namespace app {

namespace {

// Records the reason and gives exit code 2, for input the user must correct.
int refuse(QString &message, const QString &why)
{
    message = why;
    return CliBadArguments;
}

// Records the reason and gives exit code 1, for a failure of the data, the settings or the output
// file.
int fail(QString &message, const QString &why)
{
    message = why;
    return CliFailed;
}

} // namespace

int printClientLabels(const CliArguments &arguments, QString &message)
{
    QString option;
    // The output kind is whichever of --pdf and --zpl oneOf reports in option; a failure of oneOf
    // is a bad-arguments error.
    if (const store::Result chosen =
            arguments.oneOf({QStringLiteral("--pdf"), QStringLiteral("--zpl")}, option);
        !chosen)
        return refuse(message, chosen.message());
    const QString path = arguments.value(option);
    // The common check knows --pdf; a label file must not replace the data either.
    if (store::Databases::isDatabaseFile(path)) {
        return refuse(message, QStringLiteral("%1: o arquivo %2 é do banco de dados; informe "
                                              "outro arquivo para o documento")
                                   .arg(option, path));
    }
    const bool zpl = option == QStringLiteral("--zpl");
    // The default model follows the output: ZPL for --zpl, the 21-label sheet for --pdf. --modelo
    // may then change it.
    printing::LabelModel model = zpl ? printing::LabelModel::Zpl : printing::LabelModel::Sheet21;
    if (arguments.has(QStringLiteral("--modelo")) &&
        !printing::parseLabelModel(arguments.value(QStringLiteral("--modelo")), model))
        return refuse(message, QStringLiteral("Informe --modelo 21, 14, 65 ou zpl"));
    // The model and the output must agree. Both --zpl with --modelo 21 and --pdf with --modelo zpl
    // are refused.
    if (zpl != (model == printing::LabelModel::Zpl)) {
        return refuse(message, zpl ? QStringLiteral("--zpl gera só o --modelo zpl")
                                   : QStringLiteral("--modelo zpl gera --zpl"));
    }
    int position = 1;
    if (arguments.has(QStringLiteral("--posicao"))) {
        if (zpl)
            return refuse(message, QStringLiteral("--posicao vale só para as folhas A4"));
        if (const store::Result read = arguments.wholeNumber(QStringLiteral("--posicao"), position);
            !read)
            return refuse(message, read.message());
        // The upper bound comes from the chosen sheet, e.g. --modelo 14 accepts 1 to 14.
        const int count = printing::labelSheet(model).count();
        if (position < 1 || position > count)
            return refuse(message, QStringLiteral("--posicao: de 1 a %1").arg(count));
    }
    int client = 0;
    // --cliente is read whatever else was given; a failed read is a bad-arguments error.
    if (const store::Result read = arguments.wholeNumber(QStringLiteral("--cliente"), client);
        !read)
        return refuse(message, read.message());
    // -1 means every building; a given --predio must be 0 or more.
    int building = -1;
    if (arguments.has(QStringLiteral("--predio"))) {
        if (const store::Result read = arguments.wholeNumber(QStringLiteral("--predio"), building);
            !read)
            return refuse(message, read.message());
        if (building < 0)
            return refuse(message, QStringLiteral("--predio: informe o código do prédio"));
    }

    const int filial = shell::session().FilialAtual;
    store::Query clients;
    clients.addSql(QStringLiteral("SELECT COD_CLIFOR FROM CLIFOR WHERE FILIAL = :PFILIAL"
                                  " AND COD_CLIFOR = :PCLIENTE"));
    clients.setParam(QStringLiteral("PFILIAL"), filial);
    clients.setParam(QStringLiteral("PCLIENTE"), client);
    if (const store::Result opened = clients.open(); !opened)
        return fail(message, opened.message());
    // An unknown client is the user's mistake (exit 2), while a query that fails to open is a
    // failure (exit 1).
    if (clients.isEmpty()) {
        return refuse(message, QStringLiteral("--cliente: cliente %1 não cadastrado na empresa %2")
                                   .arg(client)
                                   .arg(filial));
    }
    // Closes the check query before the label records are read.
    clients.close();

    QList<printing::LabelRecord> labels;
    if (const store::Result read = extinguisher::clientLabels(client, building, labels); !read)
        return fail(message, read.message());
    // An empty sheet handed out as the client's labels would pass for a success.
    if (labels.isEmpty()) {
        return fail(message, building < 0
                                 ? QStringLiteral("O cliente %1 não tem extintores.").arg(client)
                                 : QStringLiteral("O cliente %1 não tem extintores no prédio %2.")
                                       .arg(client)
                                       .arg(building));
    }
    if (zpl) {
        // The ZPL output uses the printer settings read here and ignores the sheet position.
        printing::ZplSettings settings;
        if (const store::Result read = printing::readZplSettings(settings); !read)
            return fail(message, read.message());
        if (const store::Result written =
                printing::writeDocument(path, printing::zplLabels(labels, settings));
            !written)
            return fail(message, written.message());
        return CliDone;
    }
    printing::PreparedReport report;
    // Sheets are laid out from the chosen starting position, and the result is saved as a PDF at
    // the given path.
    if (const store::Result laid = printing::layOutLabels(labels, model, position, report); !laid)
        return fail(message, laid.message());
    if (const store::Result saved = report.savePdf(path); !saved)
        return fail(message, saved.message());
    return CliDone;
}

} // namespace app
