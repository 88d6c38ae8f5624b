/*
 * Holds the help texts of the command-line tool: a table of option descriptions keyed either by
 * the option alone or by "command --option", a table of one-line command summaries, and the
 * builder of a command's help page. commandHelp gathers the command's options with the common ones
 * and looks each one up through findOption. That lookup takes the command's own entry first and
 * the shared entry otherwise. It then prints names and descriptions in two aligned columns. Both
 * tables are built on first use and only read afterwards.
 */
#include "app/clihelp.h"

#include <QHash>

namespace app {

namespace {

// One option's help entry; both pointers refer to string literals in the table below, so they stay
// valid for the whole run.
struct OptionText
{
    const char *value; // what follows the option; empty for a flag
    const char *description;
};

// Options keep one meaning across commands; a command that gives one its own meaning has an
// entry under "command --option".
const QHash<QString, OptionText> &optionTexts()
{
    // Built once, on the first call, and returned by reference. Keys must match exactly, so
    // "ordens --cliente" overrides "--cliente" only for the command "ordens". The texts stay UTF-8
    // bytes until a caller converts them.
    static const QHash<QString, OptionText> texts = {
        {"--dados", {"DIR", "pasta de dados SQLite a usar em vez da configurada"}},
        {"--filial", {"N", "número da empresa (a primeira cadastrada, se omitido)"}},
        {"--hoje", {"DD/MM/AAAA", "data tomada como a de hoje"}},
        {"--cliente", {"C", "código do cliente"}},
        {"--pdf", {"ARQ", "arquivo PDF a gravar"}},
        {"--txt", {"ARQ", "arquivo de texto a gravar"}},
        {"--inicio", {"DD/MM/AAAA", "primeiro dia do período"}},
        {"--fim", {"DD/MM/AAAA", "último dia do período"}},
        {"--clientes", {"\"1,2\"", "códigos dos clientes, separados por vírgula"}},
        {"--somente-clientes", {"", "imprime somente os dados do(s) cliente(s)"}},
        {"--resp", {"T", "nome do responsável técnico"}},
        {"--crea", {"T", "registro no CREA do responsável"}},
        {"--revisao", {"T", "texto da revisão"}},
        {"--vistoriador", {"T", "nome do vistoriador"}},
        {"--selo-inicial", {"S", "primeiro selo da faixa"}},
        {"--selo-final", {"S", "último selo da faixa"}},
        {"--tipo", {"novos|usados|ambos", "extintores novos, usados ou ambos"}},
        {"--carga-inicial", {"DD/MM/AAAA", "primeira data de carga"}},
        {"--carga-final", {"DD/MM/AAAA", "última data de carga"}},
        {"--os-inicial", {"DD/MM/AAAA", "primeira data da ordem de serviço"}},
        {"--os-final", {"DD/MM/AAAA", "última data da ordem de serviço"}},
        {"--linhas", {"N", "linhas por página (66, se omitido)"}},
        {"--ordem", {"alfabetica|codigo", "ordem da listagem"}},
        {"--nome-inicial", {"T", "primeiro nome da faixa"}},
        {"--nome-final", {"T", "último nome da faixa"}},
        {"--codigo-inicial", {"N", "primeiro código da faixa"}},
        {"--codigo-final", {"N", "último código da faixa"}},
        {"--cadastro-inicial", {"DD/MM/AAAA", "primeira data de cadastro"}},
        {"--cadastro-final", {"DD/MM/AAAA", "última data de cadastro"}},
        {"--sem-inativos", {"", "deixa de fora os clientes inativos"}},
        {"--cidade-inicial", {"T", "primeira cidade da faixa"}},
        {"--cidade-final", {"T", "última cidade da faixa"}},
        {"--uf", {"UF", "sigla do estado"}},
        {"--inativos", {"", "inclui os clientes inativos"}},
        {"--por-estado", {"", "separa os clientes por estado"}},
        {"--cidade", {"NOME", "cidade a listar (pode ser repetida)"}},
        {"--origem", {"DIR", "pasta das tabelas Paradox a importar"}},
        {"--substituir", {"", "substitui os dados das tabelas importadas"}},
        {"--pular-duplicados", {"", "pula os registros de chave repetida"}},
        {"--arquivo", {"ARQ.csv", "arquivo CSV dos clientes"}},
        {"--simular", {"", "confere o arquivo sem gravar nada"}},
        {"--situacao", {"A|C|E|X", "situação da ordem: aberta, concluída, entregue, cancelada"}},
        {"--numero", {"N", "número da ordem de serviço"}},
        {"--data", {"DD/MM/AAAA", "data da conclusão (hoje, se omitida)"}},
        {"--destino", {"DIR", "pasta das cópias (a de [Backup] Destino, se omitida)"}},
        {"--schema", {"NOME", "schema PostgreSQL vazio que recebe a cópia"}},
        {"--predio", {"P", "código do prédio"}},
        {"--modelo", {"21|14|65|zpl", "folha A4 de 21, 14 ou 65 etiquetas, ou ZPL"}},
        {"--posicao", {"N", "primeira posição livre da folha (1, se omitida)"}},
        {"--zpl", {"ARQ", "arquivo ZPL a gravar"}},
        {"--mes", {"MM/AAAA", "mês dos vencimentos"}},
        {"--reenviar", {"", "envia também aos clientes já avisados no mês"}},
        {"ordens --cliente", {"C", "somente as ordens do cliente"}},
        {"restaurar --origem", {"ARQ", "arquivo da cópia a restaurar"}},
        {"restaurar --dados", {"DIR", "pasta de dados nova ou vazia que recebe a cópia"}},
        {"restaurar --substituir", {"", "substitui dados em uso, se nenhuma estação os bloqueia"}},
        {"avisos-vencimento --simular", {"", "lista quem receberia o quê, sem enviar nem gravar"}},
        {"avisos-vencimento --cliente", {"C", "somente o cliente"}},
        {"revisao --txt", {"ARQ", "arquivo de texto separado por ponto e vírgula a gravar"}},
        {"consumo-pq --pdf", {"ARQ", "arquivo PDF a gravar (com --tipo ambos)"}},
        {"consumo-pq --txt", {"ARQ", "arquivo de texto a gravar (com --tipo novos ou usados)"}},
    };
    return texts;
}

// Keyed by the command name as typed on the command line; a command absent here gets no summary
// line in its help.
const QHash<QString, QString> &commandSummaries()
{
    static const QHash<QString, QString> summaries = {
        {"revisao", "relatório de revisão individual dos extintores de um cliente"},
        {"vencimentos", "cargas e testes hidrostáticos que vencem no período"},
        {"memorial", "memorial descritivo dos extintores de um cliente"},
        {"selos", "controle dos selos do Inmetro usados no período"},
        {"consumo-pq", "consumo de pó químico (PQ) no período"},
        {"cadastro-clientes", "listagem do cadastro de clientes"},
        {"clientes-cidade", "listagem dos clientes por cidade"},
        {"importar-paradox", "importa as tabelas Paradox de uma pasta"},
        {"importar-clientes", "importa clientes de um arquivo CSV"},
        {"ordens", "lista as ordens de serviço da empresa"},
        {"concluir-os", "conclui uma ordem de serviço: selos, anéis e datas dos extintores"},
        {"ordem-servico", "ordem de serviço para a oficina"},
        {"relatorio-manutencao", "relatório de inspeção e manutenção de extintores do cliente"},
        {"backup", "faz uma cópia de segurança verificada dos dados"},
        {"copias", "lista as cópias de segurança"},
        {"restaurar", "restaura uma cópia de segurança"},
        {"etiquetas", "etiquetas com código QR dos extintores de um cliente"},
        {"avisos-vencimento", "envia aos clientes por e-mail os vencimentos do mês"},
    };
    return summaries;
}

// For command "restaurar" and option "--origem" the key "restaurar --origem" is found (ARQ, the
// backup file). For "importar-paradox" that key is absent, so the shared "--origem" entry (DIR,
// the Paradox folder) is used.
const OptionText *findOption(const QString &command, const QString &option)
{
    const auto &texts = optionTexts();
    auto it = texts.constFind(command + QLatin1Char(' ') + option);
    if (it == texts.constEnd())
        it = texts.constFind(option);
    // The pointer goes into the static table, which is never modified, so callers may keep it;
    // nullptr when neither key exists.
    return it == texts.constEnd() ? nullptr : &*it;
}

} // namespace

bool asksForHelp(const QStringList &options)
{
    // Either spelling anywhere in the list counts, including where an option's value would stand.
    return options.contains(QStringLiteral("--help")) || options.contains(QStringLiteral("-h"));
}

QString commandSummary(const QString &command)
{
    // value() yields an empty QString for a command without a summary, which commandHelp takes as
    // "print no summary line".
    return commandSummaries().value(command);
}

QString optionDescription(const QString &command, const QString &option)
{
    const OptionText *text = findOption(command, option);
    return text ? QString::fromUtf8(text->description) : QString();
}

QString commandHelp(const QString &command, const QString &usage, const CliOptionList &options,
                    const QStringList &commonOptions)
{
    QString help = QStringLiteral("Uso: extintor-cli %1\n").arg(usage);
    if (const QString summary = commandSummary(command); !summary.isEmpty())
        help += summary + QLatin1Char('\n');
    help += QStringLiteral("\nOpções:\n");
    // Options are listed in the order valued, repeatable, flags, then common. An option that
    // appears in two groups is kept only at its first place, so it prints once.
    QStringList listed;
    for (const QStringList *group :
         {&options.valued, &options.repeatable, &options.flags, &commonOptions}) {
        for (const QString &option : *group) {
            if (!listed.contains(option))
                listed.append(option);
        }
    }
    QStringList heads;
    int width = 0;
    for (const QString &option : std::as_const(listed)) {
        const OptionText *text = findOption(command, option);
        QString head = option;
        // A known option with a value gets its placeholder, e.g. "--pdf" becomes "--pdf ARQ". A
        // known flag gets nothing. An option missing from the table gets " VALOR" unless the
        // command lists it among its flags.
        if (text && *text->value)
            head += QLatin1Char(' ') + QString::fromUtf8(text->value);
        else if (!text && !options.flags.contains(option))
            head += QStringLiteral(" VALOR");
        heads.append(head);
        // The width is that of the longest head. With "--pdf ARQ" (9) and "--hoje DD/MM/AAAA"
        // (17), every description starts after 2 + 17 + 2 characters.
        width = qMax(width, int(head.size()));
    }
    for (int i = 0; i < listed.size(); ++i) {
        // Repeats the lookup to fetch the description; an option missing from the table prints
        // with an empty description.
        help += QStringLiteral("  ") + heads.at(i).leftJustified(width + 2) +
                optionDescription(command, listed.at(i)) + QLatin1Char('\n');
    }
    // "--help" is not in the tables; it is always appended last, padded to the same column.
    help += QStringLiteral("  ") + QStringLiteral("--help").leftJustified(width + 2) +
            QStringLiteral("mostra esta ajuda\n");
    return help;
}

} // namespace app
