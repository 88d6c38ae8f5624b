/*
 * Runs the two import commands and turns their results into output and an exit code.
 * importParadoxTables hands the options to importParadoxFolder and shows its progress callback on
 * the standard error. It then prints one row per table file on the standard output. importClients
 * runs importClientCsv and prints each unsaved line with its messages, followed by a line of
 * totals.
 */
#include "app/cliimport.h"

#include "app/clicommands.h"
#include "importing/clientcsvimport.h"
#include "importing/paradoximport.h"

#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace app {

namespace {

QString column(const QString &text, int width, bool right = false)
{
    // Justifying never truncates, so a value wider than its column pushes the later columns right.
    return right ? text.rightJustified(width) : text.leftJustified(width);
}

void printSummary(const QList<importing::ParadoxTableOutcome> &outcomes)
{
    QTextStream out(stdout);
    out << column(QStringLiteral("Arquivo"), 20) << column(QStringLiteral("Lidos"), 10, true)
        << column(QStringLiteral("Importados"), 12, true)
        << column(QStringLiteral("Ignorados"), 11, true) << "  Situação\n";
    for (const importing::ParadoxTableOutcome &o : outcomes) {
        QString situation = QStringLiteral("importada");
        // An outcome without a table name is a file the import did not recognise. A recognised
        // table that is not done failed.
        if (o.table.isEmpty())
            situation = QStringLiteral("desconhecida");
        else if (!o.done)
            situation = QStringLiteral("NÃO IMPORTADA");
        out << column(o.file, 20) << column(QString::number(o.read), 10, true)
            << column(QString::number(o.imported), 12, true)
            << column(QString::number(o.skipped), 11, true) << "  " << situation << '\n';
        for (const QString &note : o.notes)
            out << "    " << note << '\n';
    }
}

} // namespace

int importParadoxTables(const CliArguments &arguments)
{
    importing::ParadoxImportOptions options;
    options.folder = arguments.value(QStringLiteral("--origem"));
    options.replace = arguments.has(QStringLiteral("--substituir"));
    options.skipDuplicates = arguments.has(QStringLiteral("--pular-duplicados"));
    QTextStream err(stderr);
    // Only an interactive terminal gets the in-place progress line; redirected output gets whole
    // lines that read well in a log.
    const bool terminal = isatty(fileno(stderr));
    QList<importing::ParadoxTableOutcome> outcomes;
    bool lineOpen = false; // a progress line on the terminal waiting for its end
    const store::Result result = importing::importParadoxFolder(
        options, outcomes, [&](const QString &file, int done, int total) {
            const QString line = QStringLiteral("%1: %2/%3").arg(file).arg(done).arg(total);
            // On a terminal the line is rewritten in place; in a log, one line per table.
            if (terminal) {
                err << '\r' << line;
                // Stays true while a table is still in progress, so the line needs a newline if
                // the import stops midway.
                lineOpen = done < total;
                if (!lineOpen)
                    err << '\n';
            } else if (done == total) {
                err << line << '\n';
            }
            err.flush();
        });
    // Ends a progress line cut off by an early stop, so the error message or the summary starts on
    // its own line.
    if (lineOpen)
        err << '\n';
    if (!result) {
        err << result.message() << '\n';
        return CliFailed;
    }
    printSummary(outcomes);
    // Unrecognised files do not fail the run, but any recognised table left undone makes the exit
    // code 1, even after the summary was printed.
    for (const importing::ParadoxTableOutcome &o : outcomes) {
        if (!o.table.isEmpty() && !o.done)
            return CliFailed;
    }
    return CliDone;
}

int importClients(const CliArguments &arguments)
{
    const bool simulate = arguments.has(QStringLiteral("--simular"));
    QList<importing::ClientCsvLine> lines;
    QTextStream err(stderr);
    if (const store::Result r =
            importing::importClientCsv(arguments.value(QStringLiteral("--arquivo")), simulate, lines);
        !r) {
        err << r.message() << '\n';
        return CliFailed;
    }
    QTextStream out(stdout);
    int refused = 0;
    int present = 0;
    for (const importing::ClientCsvLine &line : lines) {
        // Saved lines print nothing; only the lines that were not saved are counted and shown.
        if (line.saved)
            continue;
        if (line.alreadyThere)
            ++present;
        else
            ++refused;
        out << QStringLiteral("Linha %1: %2\n")
                   .arg(line.line)
                   .arg(line.messages.join(QStringLiteral(" / ")));
    }
    // Accepted lines are the rest. For example, 10 lines with 2 already there and 1 refused print
    // "10 linhas: 7 gravadas, 2 já cadastradas, 1 recusadas".
    out << QStringLiteral("%1 linhas: %2 %3, %4 já cadastradas, %5 recusadas%6\n")
               .arg(lines.size())
               .arg(lines.size() - refused - present)
               .arg(simulate ? QStringLiteral("aceitas") : QStringLiteral("gravadas"))
               .arg(present)
               .arg(refused)
               .arg(simulate ? QStringLiteral(" (simulação: nada foi gravado)") : QString());
    // Lines already there are no failure: running an import again is safe.
    return refused == 0 ? CliDone : CliFailed;
}

} // namespace app
