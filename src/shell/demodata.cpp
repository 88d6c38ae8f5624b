/*
 * Fills a database with invented but plausible demonstration data. It writes the companies with
 * their configuration rows, the per-company and shared lookup lists, and business partners with
 * personal data, contacts, children and notes. It then writes the extinguishers of the first
 * company's clients, their seal history and loose cylinders. Generator fixes the order of these
 * steps and draws every value from one seeded Random, so a given seed and reference date always
 * give the same rows. BulkInsert checks each row against the declared table definition and sends
 * the rows as batched multi-row INSERTs. generateDemoData runs it all in one bulk transaction and
 * rolls it back at the first failing step.
 */
#include "shell/demodata.h"

#include "store/catalog.h"
#include "store/database.h"
#include "store/localsql.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <cstring>

namespace shell {

namespace {

using store::Result;

// ---------------------------------------------------------------------------------------
// Word lists. Plain arrays of literals: nothing is constructed before main().

struct City
{
    const char *name;
    const char *state;
    const char *ibge; // municipality code
    // Address draws a five-digit prefix between cepFirst and cepLast and appends three random
    // digits. Praca.db takes its town code from cepFirst divided by ten.
    int cepFirst;     // first five CEP digits of the city's range
    int cepLast;
    // Prefixes the company's phone and fax numbers and fills the partners' DDDFone fields; loose
    // cylinders show it in parentheses.
    const char *ddd; // telephone area code
};

// Most customers of a shop sit in its own region; the first entries are weighted by repetition.
constexpr City cities[] = {
    {"PORTO ALEGRE", "RS", "4314902", 90010, 91999, "51"},
    {"PORTO ALEGRE", "RS", "4314902", 90010, 91999, "51"},
    {"PORTO ALEGRE", "RS", "4314902", 90010, 91999, "51"},
    {"CANOAS", "RS", "4304606", 92010, 92480, "51"},
    {"NOVO HAMBURGO", "RS", "4313409", 93300, 93599, "51"},
    {"SÃO LEOPOLDO", "RS", "4318705", 93010, 93179, "51"},
    {"GRAVATAÍ", "RS", "4309209", 94010, 94290, "51"},
    {"CAXIAS DO SUL", "RS", "4305108", 95010, 95129, "54"},
    {"CAXIAS DO SUL", "RS", "4305108", 95010, 95129, "54"},
    {"BENTO GONÇALVES", "RS", "4302105", 95700, 95709, "54"},
    {"PASSO FUNDO", "RS", "4314100", 99010, 99099, "54"},
    {"SANTA MARIA", "RS", "4316907", 97010, 97119, "55"},
    {"PELOTAS", "RS", "4314407", 96010, 96099, "53"},
    {"RIO GRANDE", "RS", "4315602", 96200, 96217, "53"},
    {"SANTA CRUZ DO SUL", "RS", "4316808", 96810, 96835, "51"},
    {"LAJEADO", "RS", "4311403", 95900, 95914, "51"},
    {"ERECHIM", "RS", "4307005", 99700, 99714, "54"},
    {"IJUÍ", "RS", "4310207", 98700, 98709, "55"},
    {"FLORIANÓPOLIS", "SC", "4205407", 88010, 88099, "48"},
    {"JOINVILLE", "SC", "4209102", 89201, 89239, "47"},
    {"BLUMENAU", "SC", "4202404", 89010, 89074, "47"},
    {"CHAPECÓ", "SC", "4204202", 89801, 89817, "49"},
    {"CURITIBA", "PR", "4106902", 80010, 82999, "41"},
    {"LONDRINA", "PR", "4113700", 86010, 86099, "43"},
    {"SÃO PAULO", "SP", "3550308", 1001, 5999, "11"},
    {"CAMPINAS", "SP", "3509502", 13010, 13099, "19"},
    {"RIO DE JANEIRO", "RJ", "3304557", 20010, 23799, "21"},
    {"BELO HORIZONTE", "MG", "3106200", 30110, 31999, "31"},
};

// Drawn uniformly; personName takes from this list for about 55 percent of names, and the
// children's and parents' names also come from here.
constexpr const char *maleNames[] = {
    "JOÃO",    "JOSÉ",   "ANTÔNIO", "CARLOS",    "PAULO",  "PEDRO",    "LUCAS",
    "LUIZ",    "MARCOS", "GABRIEL", "RAFAEL",    "DANIEL", "MARCELO",  "BRUNO",
    "EDUARDO", "FELIPE", "RODRIGO", "MANOEL",    "SÉRGIO", "FERNANDO", "JORGE",
    "ROBERTO", "ANDRÉ",  "LEANDRO", "ALEXANDRE", "VALDIR", "ADEMIR",   "GILBERTO",
};

constexpr const char *femaleNames[] = {
    "MARIA",    "ANA",      "FRANCISCA", "ANTÔNIA",   "ADRIANA", "JULIANA",   "MÁRCIA",
    "FERNANDA", "PATRÍCIA", "ALINE",     "SANDRA",    "CAMILA",  "AMANDA",    "BRUNA",
    "JÉSSICA",  "LETÍCIA",  "JÚLIA",     "LUCIANA",   "VANESSA", "MARIANA",   "GABRIELA",
    "RITA",     "CLÁUDIA",  "SIMONE",    "TERESINHA", "VERA",    "ROSÂNGELA", "DÉBORA",
};

// Used as a last name, after " DA " or " DOS ", as a firm owner, or to fill the %1 of a firm
// pattern in 40 percent of cases.
constexpr const char *surnames[] = {
    "SILVA",   "SANTOS",     "OLIVEIRA", "SOUZA",     "RODRIGUES", "FERREIRA", "ALVES",
    "PEREIRA", "LIMA",       "GOMES",    "COSTA",     "RIBEIRO",   "MARTINS",  "CARVALHO",
    "ALMEIDA", "LOPES",      "SOARES",   "FERNANDES", "VIEIRA",    "BARBOSA",  "ROCHA",
    "DIAS",    "NASCIMENTO", "ANDRADE",  "MOREIRA",   "NUNES",     "MARQUES",  "MACHADO",
    "MENDES",  "FREITAS",    "CARDOSO",  "RAMOS",     "GONÇALVES", "SANTANA",  "TEIXEIRA",
    "SCHMIDT", "MÜLLER",     "BECKER",   "SCHNEIDER", "ROSSI",     "BERTOLDI", "ZANETTE",
    "CORRÊA",  "BRANDÃO",    "FAGUNDES", "PRESTES",   "MEDEIROS",  "QUADROS",
};

// Fill the %1 of a firm pattern in 60 percent of cases and name the three carriers.
constexpr const char *placeWords[] = {
    "BOA VISTA",   "SÃO JOÃO",   "PRIMAVERA",  "CENTRAL",     "DO VALE",      "ESPERANÇA",
    "SANTA LUZIA", "BELA VISTA", "NOVA ERA",   "DOIS IRMÃOS", "SOL NASCENTE", "VITÓRIA",
    "PAMPA",       "GAÚCHA",     "DO SUL",     "PIONEIRA",    "SERRANA",      "LITORAL",
    "IPIRANGA",    "AURORA",     "SANTA RITA", "SÃO JORGE",   "TRÊS COROAS",  "GUAÍBA",
};

// writePartner puts a good and a surname into one of its forms; only the good's first word goes
// into the trade name, so MATERIAIS DE CONSTRUÇÃO gives MATERIAIS.
constexpr const char *goods[] = {
    "ALIMENTOS",    "MÓVEIS",    "PEÇAS",      "TECIDOS",   "MATERIAIS DE CONSTRUÇÃO", "BEBIDAS",
    "CALÇADOS",     "PLÁSTICOS", "AUTO PEÇAS", "FERRAGENS", "PRODUTOS AGRÍCOLAS",      "EMBALAGENS",
    "COMBUSTÍVEIS", "COUROS",    "VIDROS",     "TINTAS",
};

// "%1" stands for a place word or a surname.
constexpr const char *firmPatterns[] = {
    "SUPERMERCADO %1 LTDA", "CONDOMÍNIO EDIFÍCIO %1",   "ESCOLA ESTADUAL %1",
    "HOSPITAL %1",          "RESTAURANTE %1 LTDA",      "POSTO %1 LTDA",
    "FARMÁCIA %1 LTDA",     "PADARIA E CONFEITARIA %1", "HOTEL %1 LTDA",
    "CLÍNICA MÉDICA %1",    "OFICINA MECÂNICA %1",      "TRANSPORTES %1 LTDA",
    "METALÚRGICA %1 LTDA",  "CONSTRUTORA %1 LTDA",      "AGROPECUÁRIA %1 LTDA",
    "MALHARIA %1 LTDA",     "COOPERATIVA %1",           "ASSOCIAÇÃO %1",
};

// Index-aligned with firmPatterns: writePartner uses one index for both the legal and the trade
// name, so the two lists must keep the same length and order.
constexpr const char *firmTradePatterns[] = {
    "SUPER %1",    "ED. %1",     "E.E. %1",  "HOSP. %1",    "REST. %1",   "POSTO %1",
    "FARMÁCIA %1", "PADARIA %1", "HOTEL %1", "CLÍNICA %1",  "OFICINA %1", "TRANSP. %1",
    "METAL. %1",   "CONSTR. %1", "AGRO %1",  "MALHARIA %1", "COOP. %1",   "ASSOC. %1",
};

// RUA appears three times, so it is drawn three times as often as each other kind.
constexpr const char *streetKinds[] = {"RUA",     "RUA",      "RUA",     "AV.",
                                       "AVENIDA", "TRAVESSA", "ESTRADA", "ALAMEDA"};

constexpr const char *streetNames[] = {
    "DOS ANDRADAS",        "BENTO GONÇALVES",    "PROTÁSIO ALVES",
    "SETE DE SETEMBRO",    "JÚLIO DE CASTILHOS", "DUQUE DE CAXIAS",
    "OSVALDO ARANHA",      "INDEPENDÊNCIA",      "SÃO PEDRO",
    "TIRADENTES",          "MARECHAL FLORIANO",  "DA REPÚBLICA",
    "GETÚLIO VARGAS",      "SANTOS DUMONT",      "XV DE NOVEMBRO",
    "DOM PEDRO II",        "DAS FLORES",         "DOS PINHEIROS",
    "BARÃO DO RIO BRANCO", "GENERAL OSÓRIO",     "VOLUNTÁRIOS DA PÁTRIA",
    "CARLOS GOMES",        "BORGES DE MEDEIROS", "ASSIS BRASIL",
    "DOS FARRAPOS",        "PRESIDENTE VARGAS",  "CASTRO ALVES",
    "JOAQUIM NABUCO",      "SÃO LUIZ",           "QUINTINO BOCAIÚVA",
    "PINHEIRO MACHADO",    "VENÂNCIO AIRES",
};

// CENTRO appears twice, so it comes up twice as often as any other district.
constexpr const char *districts[] = {
    "CENTRO",
    "CENTRO",
    "CIDADE BAIXA",
    "MOINHOS DE VENTO",
    "PETRÓPOLIS",
    "MENINO DEUS",
    "SÃO JOÃO",
    "PARTENON",
    "NAVEGANTES",
    "SARANDI",
    "CRISTAL",
    "IPANEMA",
    "TRISTEZA",
    "CAVALHADA",
    "JARDIM BOTÂNICO",
    "SANTANA",
    "FLORESTA",
    "HIGIENÓPOLIS",
    "BOM FIM",
    "AUXILIADORA",
    "VILA NOVA",
    "INDUSTRIAL",
    "DISTRITO INDUSTRIAL",
    "SÃO CRISTÓVÃO",
    "NOSSA SENHORA",
};

// gmail.com appears twice, so it is twice as likely as each other provider.
constexpr const char *emailProviders[] = {"gmail.com",    "gmail.com",    "hotmail.com",
                                          "yahoo.com.br", "terra.com.br", "uol.com.br",
                                          "bol.com.br"};

// Used for the notes rows (two joined by a newline) and for the partners' OBSERVACAO and Observa2.
constexpr const char *remarks[] = {
    "CLIENTE DESDE A INAUGURAÇÃO",         "ENTREGAR SOMENTE EM HORÁRIO COMERCIAL",
    "FALAR COM O SÍNDICO ANTES DA VISITA", "PAGAMENTO SEMPRE EM DIA",
    "EXIGE NOTA FISCAL COM PEDIDO",        "PORTARIA FECHA ÀS 18H",
    "CONTRATO DE MANUTENÇÃO ANUAL",        "AVISAR POR TELEFONE UM DIA ANTES",
};

// Becomes an extinguisher's Localizacao; 2 percent of them get a leading '*'.
constexpr const char *locations[] = {
    "ENTRADA PRINCIPAL",
    "RECEPÇÃO",
    "CORREDOR TÉRREO",
    "CORREDOR 1º ANDAR",
    "CORREDOR 2º ANDAR",
    "ESCADA DE EMERGÊNCIA",
    "COZINHA",
    "REFEITÓRIO",
    "DEPÓSITO",
    "ALMOXARIFADO",
    "GARAGEM SUBSOLO",
    "CASA DE MÁQUINAS",
    "CENTRAL DE GÁS",
    "QUADRO ELÉTRICO",
    "SALA DE REUNIÕES",
    "PRODUÇÃO",
    "EXPEDIÇÃO",
    "ESCRITÓRIO",
    "HALL DOS ELEVADORES",
    "PÁTIO",
    "SALÃO DE FESTAS",
    "CPD",
    "LABORATÓRIO",
    "PORTARIA",
};

// The code is the key of EXMARCA and is copied into each extinguisher's Cod_Marca.
struct Brand
{
    const char *code;
    const char *name;
};

constexpr Brand brands[] = {
    {"FLV", "FOGOLIVRE"},  {"EXM", "EXTIMAX"},  {"PTF", "PROTEFOGO"}, {"SUL", "SULFIRE"},
    {"BRF", "BRASFOGO"},   {"CHT", "CHAMATEC"}, {"SGR", "SEGURIT"},   {"EXN", "EXTINORTE"},
    {"TRG", "TERMOGUARD"}, {"RIO", "RIOFIRE"},
};

// The first letters tell the models apart on the revision report.
constexpr const char *models[] = {"PORTÁTIL", "CARRETA", "ESTACIONÁRIO", "AUTOMÁTICO", "VEICULAR"};

// Codes are the position plus one. Extinguishers refer to them through Cod_Predio, which
// writeExtinguishers keeps between 1 and 8, within these ten entries.
constexpr const char *buildings[] = {"PRÉDIO PRINCIPAL", "ANEXO",   "DEPÓSITO", "GALPÃO 1",
                                     "GALPÃO 2",         "BLOCO A", "BLOCO B",  "GARAGEM",
                                     "ESCRITÓRIO",       "LOJA"};

struct ExtinguisherType
{
    const char *code;
    const char *abbreviation;
    const char *description;
    const char *capacity;
    int weight; // how common the type is among installed extinguishers
    // Wheeled types always get model code 2 (CARRETA) and the SOBRE RODAS remark in EXTIPO.
    bool wheeled;
};

// The weights add up to 100, so in randomType each weight reads as a percentage: PQS 4 comes up
// about one time in five.
constexpr ExtinguisherType types[] = {
    {"PQS 4", "PQS-4", "PÓ QUÍMICO SECO BC 4 KG", "4 KG", 20, false},
    {"PQS 6", "PQS-6", "PÓ QUÍMICO SECO BC 6 KG", "6 KG", 15, false},
    {"PQS 8", "PQS-8", "PÓ QUÍMICO SECO BC 8 KG", "8 KG", 8, false},
    {"PQS 12", "PQS-12", "PÓ QUÍMICO SECO BC 12 KG", "12 KG", 10, false},
    {"PQS 20", "PQS-20", "PÓ QUÍMICO SECO BC 20 KG", "20 KG", 2, true},
    {"PQS 50", "PQS-50", "PÓ QUÍMICO SECO BC 50 KG", "50 KG", 1, true},
    {"PQSABC 4", "ABC-4", "PÓ QUÍMICO ABC 4 KG", "4 KG", 6, false},
    {"PQSABC 6", "ABC-6", "PÓ QUÍMICO ABC 6 KG", "6 KG", 6, false},
    {"CO2 4", "CO2-4", "GÁS CARBÔNICO 4 KG", "4 KG", 7, false},
    {"CO2 6", "CO2-6", "GÁS CARBÔNICO 6 KG", "6 KG", 8, false},
    {"CO2 25", "CO2-25", "GÁS CARBÔNICO 25 KG", "25 KG", 1, true},
    {"AP 10", "AP-10", "ÁGUA PRESSURIZADA 10 L", "10 L", 12, false},
    {"ESP 9", "ESP-9", "ESPUMA MECÂNICA 9 L", "9 L", 4, false},
};

struct CompanyName
{
    const char *trade;
    const char *legal;
};

// writeCompany cycles through these five; from the sixth company on, the company number is
// appended to both the trade and the legal name.
constexpr CompanyName companyNames[] = {
    {"PROTEFOGO", "PROTEFOGO EXTINTORES LTDA"},
    {"SUL EXTINTORES", "SUL EXTINTORES E SERVIÇOS LTDA"},
    {"CHAMA ZERO", "CHAMA ZERO EQUIPAMENTOS CONTRA INCÊNDIO LTDA"},
    {"EXTINVALE", "EXTINVALE COMÉRCIO DE EXTINTORES LTDA"},
    {"FOGO SEGURO", "FOGO SEGURO RECARGA DE EXTINTORES LTDA"},
};

struct State
{
    const char *abbreviation;
    const char *code;
    const char *name;
};

// Written to UF.DB in this order, with no other use in the run.
constexpr State states[] = {
    {"RO", "11", "RONDÔNIA"},
    {"AC", "12", "ACRE"},
    {"AM", "13", "AMAZONAS"},
    {"RR", "14", "RORAIMA"},
    {"PA", "15", "PARÁ"},
    {"AP", "16", "AMAPÁ"},
    {"TO", "17", "TOCANTINS"},
    {"MA", "21", "MARANHÃO"},
    {"PI", "22", "PIAUÍ"},
    {"CE", "23", "CEARÁ"},
    {"RN", "24", "RIO GRANDE DO NORTE"},
    {"PB", "25", "PARAÍBA"},
    {"PE", "26", "PERNAMBUCO"},
    {"AL", "27", "ALAGOAS"},
    {"SE", "28", "SERGIPE"},
    {"BA", "29", "BAHIA"},
    {"MG", "31", "MINAS GERAIS"},
    {"ES", "32", "ESPÍRITO SANTO"},
    {"RJ", "33", "RIO DE JANEIRO"},
    {"SP", "35", "SÃO PAULO"},
    {"PR", "41", "PARANÁ"},
    {"SC", "42", "SANTA CATARINA"},
    {"RS", "43", "RIO GRANDE DO SUL"},
    {"MS", "50", "MATO GROSSO DO SUL"},
    {"MT", "51", "MATO GROSSO"},
    {"GO", "52", "GOIÁS"},
    {"DF", "53", "DISTRITO FEDERAL"},
};

// Element count of a built-in array as an int, for loop bounds, modulo and random ranges.
template <typename T, size_t N> constexpr int countOf(const T (&)[N])
{
    return int(N);
}

// The literals of this file hold accented text in UTF-8, so they are converted here and not as
// Latin-1.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// ---------------------------------------------------------------------------------------
// Check digits of the Brazilian tax numbers: weighted sum modulo 11, 0 for a remainder of
// 0 or 1, otherwise 11 minus the remainder.

int checkDigit(const QString &digits, const int *weights)
{
    int sum = 0;
    // Weights apply from the leftmost digit, so the weight array must be at least as long as
    // digits.
    for (int i = 0; i < digits.size(); ++i)
        sum += (digits.at(i).unicode() - '0') * weights[i];
    const int r = sum % 11;
    // Remainders 0 and 1 both give 0; a remainder of 7 gives 11 - 7 = 4.
    return r < 2 ? 0 : 11 - r;
}

// Appends two check digits to twelve base digits. The second digit is computed over the twelve
// digits plus the first check digit, hence the thirteen weights.
QString cnpjFromBase(const QString &twelveDigits)
{
    static constexpr int first[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int second[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    QString cnpj = twelveDigits;
    cnpj += QChar(u'0' + checkDigit(cnpj, first));
    cnpj += QChar(u'0' + checkDigit(cnpj, second));
    return cnpj;
}

// The same scheme over nine base digits: ten weights for the second check digit, which also covers
// the first one.
QString cpfFromBase(const QString &nineDigits)
{
    static constexpr int first[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int second[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    QString cpf = nineDigits;
    cpf += QChar(u'0' + checkDigit(cpf, first));
    cpf += QChar(u'0' + checkDigit(cpf, second));
    return cpf;
}

// Expects the fourteen plain digits: 12345678000195 becomes 12.345.678/0001-95.
QString formattedCnpj(const QString &cnpj)
{
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(cnpj.left(2), cnpj.mid(2, 3), cnpj.mid(5, 3), cnpj.mid(8, 4), cnpj.mid(12, 2));
}

// Spreads sequence numbers over the whole range without repeating, so documents look random
// but never collide. The multiplier is coprime with every power of ten used.
qint64 scatter(qint64 index, qint64 range)
{
    // Example: index 1 in range 100000000 gives (54435761 + 12345679) % 100000000 = 66781440. The
    // result is always below range, and callers pad it to the range's full width.
    return (index * 54435761 + 12345679) % range;
}

QString padded(qint64 value, int width)
{
    // Left-pads with zeros: padded(42, 5) is 00042. A value wider than the width is kept whole,
    // not cut.
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Lower-case ASCII for e-mail addresses and web pages.
QString slug(const QString &text, const QString &separator = {})
{
    // Form D splits an accented letter into its base letter and a combining mark. The mark then
    // fails the a–z test and is dropped, so SÃO becomes sao.
    const QString plain = text.normalized(QString::NormalizationForm_D).toLower();
    QString out;
    // A run of spaces, dots, slashes or hyphens becomes one separator, and none is placed before
    // the first kept character or after the last. Any other character is dropped without leaving a
    // separator, so "CASA DO SUL" with "." gives casa.do.sul.
    bool pendingSeparator = false;
    for (const QChar c : plain) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            if (pendingSeparator && !out.isEmpty())
                out += separator;
            pendingSeparator = false;
            out += c;
        } else if (c == u' ' || c == u'.' || c == u'/' || c == u'-') {
            pendingSeparator = true;
        }
    }
    return out;
}

// Wraps one seeded QRandomGenerator, so every draw of the run follows from DemoSizes::seed and
// from the order of the calls.
class Random
{
public:
    explicit Random(quint32 seed) : m_generator(seed) {}

    int between(int low, int high) // both included
    {
        // bounded(n) gives 0 to n-1, so adding one to the span makes high reachable; high must not
        // be below low.
        return low + int(m_generator.bounded(quint32(high - low + 1)));
    }
    // True for draws 0 to percent-1 out of 100, so chance(0) never holds and chance(100) always
    // does.
    bool chance(int percent) { return int(m_generator.bounded(100u)) < percent; }
    template <typename T, size_t N> const T &pick(const T (&list)[N])
    {
        // Uniform over the array; used with the weighted lists above, where repeated entries raise
        // an entry's share.
        return list[m_generator.bounded(quint32(N))];
    }
    QString digits(int count)
    {
        QString out(count, Qt::Uninitialized);
        for (int i = 0; i < count; ++i)
            out[i] = QChar(u'0' + int(m_generator.bounded(10u)));
        return out;
    }
    // Draws whole cents: money(80, 6000) picks from 8000 to 600000 and divides by 100, giving
    // 80.00 to 6000.00.
    double money(int low, int high) { return between(low * 100, high * 100) / 100.0; }
    QDate dayBetween(const QDate &first, const QDate &last)
    {
        // Both ends are included; last must not be before first.
        return first.addDays(between(0, int(first.daysTo(last))));
    }

private:
    QRandomGenerator m_generator;
};

// ---------------------------------------------------------------------------------------
// Writes the rows of one table through multi-row INSERT statements in the backend's own SQL.

class BulkInsert
{
public:
    BulkInsert(store::Database &db, const QString &fileName) : m_db(db)
    {
        // An undeclared table leaves m_error set. set then ignores every field, and add and finish
        // return that error.
        m_def = store::findDeclaredTable(fileName);
        if (!m_def) {
            m_error = QStringLiteral("Tabela não declarada: %1").arg(fileName);
            return;
        }
        for (int i = 0; i < m_def->fields.size(); ++i)
            m_columns.insert(m_def->fields[i].name.toLatin1(), i);
        // One slot per declared field; a field never set in a row is bound as null. The batch size
        // that follows gives 20 rows per statement for 40 fields (800 parameters), and 1 row for
        // tables of 800 fields or more.
        m_row.resize(m_def->fields.size());
        // Parameters per statement stay far below every backend's limit.
        m_batchRows = qMax(1, 800 / int(m_def->fields.size()));
    }

    // Field names as declared; a blank text is stored as null, a long one is cut to the width.
    void set(const char *field, const QVariant &value)
    {
        // fromRawData wraps the literal without copying it; the key is needed only for this
        // lookup.
        const auto it = m_columns.constFind(QByteArray::fromRawData(field, int(strlen(field))));
        if (it == m_columns.constEnd()) {
            // Only the first unknown field is reported. The row is left unchanged, and the next
            // add fails with that message.
            if (m_error.isEmpty())
                m_error = QStringLiteral("%1: campo '%2' não declarado.")
                              .arg(m_def ? m_def->name : QString(), QLatin1String(field));
            return;
        }
        const store::FieldDef &def = m_def->fields[*it];
        // Only QString values for Text fields are blanked or cut; any other value is stored
        // exactly as passed.
        if (def.type == store::FieldType::Text && value.typeId() == QMetaType::QString) {
            const QString text = value.toString();
            // Example: for a field of width 15, a 20-character text keeps its first 15 characters,
            // and "" is stored as null.
            if (text.isEmpty())
                m_row[*it] = QVariant();
            else
                m_row[*it] = def.width > 0 && text.size() > def.width ? text.left(def.width) : text;
            return;
        }
        m_row[*it] = value;
    }
    // Literals go through u, so they take the text path above as QStrings.
    void set(const char *field, const char *utf8) { set(field, u(utf8)); }
    // Integers widen to qint64 so that all integral values are bound the same way.
    void set(const char *field, int value) { set(field, QVariant(qint64(value))); }
    void set(const char *field, qint64 value) { set(field, QVariant(value)); }
    void set(const char *field, double value) { set(field, QVariant(value)); }
    void set(const char *field, bool value) { set(field, QVariant(value)); }
    void set(const char *field, const QDate &value)
    {
        set(field, value.isValid() ? QVariant(value) : QVariant());
    }

    // Queues the row being filled and starts an empty one.
    Result add()
    {
        // Once an error is recorded, no row is queued any more.
        if (!m_error.isEmpty())
            return Result::failure(m_error);
        // Each value is converted by the backend's bindValue and queued, and its slot is reset to
        // null. Fields set for one row therefore never carry into the next, which the optional
        // fields in the Generator rely on.
        for (QVariant &value : m_row) {
            m_pending.append(m_db.bindValue(value));
            value = QVariant();
        }
        ++m_pendingRows;
        // Counts every queued row, flushed or not.
        ++m_written;
        // A full batch is written at once; a partial one waits for finish.
        if (m_pendingRows == m_batchRows)
            return flush();
        return {};
    }

    // Must follow the last add: nothing else writes the rows of a partial batch.
    Result finish()
    {
        if (!m_error.isEmpty())
            return Result::failure(m_error);
        return flush();
    }

    // Includes rows still waiting for finish; HistSelo numbers its Sequencia 1, 2, 3... from this
    // value.
    int written() const { return m_written; }

private:
    // For two fields a and b and two rows this builds INSERT INTO t (a,b) VALUES (?,?),(?,?), with
    // names quoted for the backend's dialect.
    QString statement(int rows) const
    {
        const store::Dialect dialect = m_db.dialect();
        QStringList columns;
        for (const store::FieldDef &field : m_def->fields)
            columns.append(store::sqlIdentifier(field.name, dialect));
        const QString one =
            QLatin1Char('(') +
            QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
            QLatin1Char(')');
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(store::sqlIdentifier(m_def->name, dialect), columns.join(QLatin1Char(',')),
                 QStringList(rows, one).join(QLatin1Char(',')));
    }

    // Full batches reuse one cached statement; only the last, shorter batch builds a statement of
    // its own.
    Result flush()
    {
        if (m_pendingRows == 0)
            return {};
        if (m_pendingRows == m_batchRows && m_fullBatch.isEmpty())
            m_fullBatch = statement(m_batchRows);
        const QString sql = m_pendingRows == m_batchRows ? m_fullBatch : statement(m_pendingRows);
        const Result r = m_db.executeNative(sql, m_pending);
        // The queued values are dropped even when the statement fails, so a failed batch is not
        // sent again.
        m_pending.clear();
        m_pendingRows = 0;
        if (!r)
            return Result::failure(QStringLiteral("%1: %2").arg(m_def->name, r.message()));
        return {};
    }

    store::Database &m_db;
    const store::TableDef *m_def = nullptr;
    QHash<QByteArray, int> m_columns;
    QVariantList m_row;
    // Values of all queued rows, one row after another, in field order.
    QVariantList m_pending;
    int m_pendingRows = 0;
    int m_batchRows = 1;
    int m_written = 0;
    // Statement text for a full batch, built on the first full flush.
    QString m_fullBatch;
    QString m_error;
};

// Returns the failing Result from the enclosing function. The do/while(false) makes it one
// statement, so it works after an unbraced if or for, as in writePartners.
#define DEMO_TRY(expr)                                                                             \
    do {                                                                                           \
        if (const Result r_ = (expr); !r_)                                                         \
            return r_;                                                                             \
    } while (false)

// ---------------------------------------------------------------------------------------

// Partner kinds with their code ranges, in the order the code-range table lists them.
struct Kind
{
    const char *suffix; // Cod_Ini<suffix>, Cod_Fim<suffix>, UltCod_<suffix>
    // Copied into each partner's Tipo field.
    int tipo;
    // A first of 0 marks the Out kind, which has no range; its last code stays 0.
    int first;
    int last;
};

// A gap before each range keeps an unused range's "last code" (its first code minus one)
// outside every range.
constexpr Kind kinds[] = {
    {"Cli", 1, 1, 799999},      {"Ven", 2, 800001, 809999}, {"For", 3, 810001, 889999},
    {"Ban", 5, 900001, 909999}, {"Tra", 4, 890001, 899999}, {"Out", 0, 0, 0},
    {"Div", 6, 910001, 949999},
};

// Indexes into kinds: 0 is Cli, 2 is For, 4 is Tra. Reordering kinds means changing these as well.
constexpr int clientKind = 0;
constexpr int supplierKind = 2;
constexpr int carrierKind = 4;

struct Address
{
    QString street;
    int number = 0;
    QString complement;
    QString district;
    // Points into the static cities array, so it stays valid for the whole run.
    const City *city = nullptr;
    // Eight digits with no hyphen.
    QString cep;
};

// Holds the state that links the steps: the random stream, the reference day, the running seal
// number, the partner serial, and the client codes that writeExtinguishers later uses.
class Generator
{
public:
    Generator(store::Database &db, const DemoSizes &sizes)
        : m_db(db), m_sizes(sizes), m_random(sizes.seed), m_today(sizes.referenceDate)
    {
        // Without a reference date the current day is used, so rows that depend on dates differ
        // from one day to the next.
        if (!m_today.isValid())
            m_today = QDate::currentDate();
    }

    Result run(DemoCounts &counts)
    {
        // At least one company is always written, even when zero or fewer are requested.
        const int companies = qMax(1, m_sizes.companies);
        for (int company = 1; company <= companies; ++company) {
            DEMO_TRY(writeCompany(company));
            DEMO_TRY(writeCompanyLists(company));
        }
        // Shared lists are written once, after all companies, and carry no Filial.
        DEMO_TRY(writeSharedLists());
        for (int company = 1; company <= companies; ++company) {
            // Only the first company gets partners unless partnersInEveryCompany is set. The
            // others still get their code-range row, with every last code at its range start minus
            // one.
            const bool hasPartners = company == 1 || m_sizes.partnersInEveryCompany;
            DEMO_TRY(writePartners(company, hasPartners ? m_sizes.partners : 0, counts));
        }
        // Extinguishers come last because they belong to m_clients, which is filled while the
        // first company's partners are written.
        DEMO_TRY(writeExtinguisherLists());
        DEMO_TRY(writeExtinguishers(counts));
        DEMO_TRY(writeLooseCylinders(counts));
        counts.companies = companies;
        return {};
    }

private:
    // --- pieces of data ---

    QString personName()
    {
        // Yields shapes such as MARIA SILVA or JOSÉ CARLOS DOS SANTOS ROCHA: a first name, maybe a
        // second, maybe a DA or DOS surname, then a last surname.
        const bool female = m_random.chance(45);
        QString name = u(female ? m_random.pick(femaleNames) : m_random.pick(maleNames));
        if (m_random.chance(40))
            name += QLatin1Char(' ') +
                    u(female ? m_random.pick(femaleNames) : m_random.pick(maleNames));
        if (m_random.chance(30))
            name += (m_random.chance(50) ? QStringLiteral(" DA ") : QStringLiteral(" DOS ")) +
                    u(m_random.pick(surnames));
        name += QLatin1Char(' ') + u(m_random.pick(surnames));
        return name;
    }

    // A first name and one surname, with each sex drawn half the time.
    QString shortPersonName()
    {
        return u(m_random.chance(50) ? m_random.pick(femaleNames) : m_random.pick(maleNames)) +
               QLatin1Char(' ') + u(m_random.pick(surnames));
    }

    Address address()
    {
        Address a;
        a.city = &m_random.pick(cities);
        a.street = u(m_random.pick(streetKinds)) + QLatin1Char(' ') + u(m_random.pick(streetNames));
        // 5 percent of addresses get number 0; the rest get a number from 1 to 3200.
        a.number = m_random.chance(5) ? 0 : m_random.between(1, 3200);
        if (m_random.chance(30)) {
            // 30 percent of addresses get a complement, chosen evenly among SALA, APTO, LOJA and
            // FUNDOS.
            switch (m_random.between(0, 3)) {
            case 0:
                a.complement = QStringLiteral("SALA %1").arg(m_random.between(1, 1200));
                break;
            case 1:
                a.complement = QStringLiteral("APTO %1").arg(m_random.between(101, 1804));
                break;
            case 2:
                a.complement = QStringLiteral("LOJA %1").arg(m_random.between(1, 40));
                break;
            default:
                a.complement = QStringLiteral("FUNDOS");
                break;
            }
        }
        a.district = u(m_random.pick(districts));
        // Example: CANOAS draws a prefix from 92010 to 92480 and three further digits, giving
        // something like 92200123.
        a.cep = padded(m_random.between(a.city->cepFirst, a.city->cepLast), 5) +
                padded(m_random.between(0, 999), 3);
        return a;
    }

    QString landline()
    {
        // Eight digits with a hyphen, the first one 2 or 3, such as 3123-4567. No area code is
        // included; callers store the DDD apart.
        return QString::number(m_random.between(2, 3)) + m_random.digits(3) + QLatin1Char('-') +
               m_random.digits(4);
    }
    QString mobile()
    {
        // Nine digits starting with 9, such as 91234-5678.
        return QStringLiteral("9%1-%2").arg(m_random.digits(4), m_random.digits(4));
    }

    QDate firstOfMonth(const QDate &day) { return QDate(day.year(), day.month(), 1); }

    QString nextSeal()
    {
        // Every call raises the seal by at least 1, and one call in ten jumps by 2 to 40.
        // Extinguishers, their history and loose cylinders all draw from this one counter, so
        // every seal number of a run is distinct.
        m_seal += m_random.chance(10) ? m_random.between(2, 40) : 1;
        return QString::number(m_seal);
    }

    // --- companies and their configuration ---

    Result writeCompany(int company)
    {
        // Companies 1 to 5 take the five names in order; company 6 starts over with the first one.
        const CompanyName &names = companyNames[(company - 1) % countOf(companyNames)];
        QString trade = u(names.trade);
        QString legal = u(names.legal);
        if (company > countOf(companyNames)) {
            trade += QStringLiteral(" %1").arg(company);
            legal += QStringLiteral(" - FILIAL %1").arg(company);
        }
        const Address a = address();
        // Eight scattered digits, then the company number as the four branch digits: company 3
        // ends in 0003 followed by its two check digits.
        const QString cnpj =
            cnpjFromBase(padded(scatter(company, 100000000), 8) + padded(company, 4));
        // The trade name as a slug, which builds the company's e-mail and web address.
        const QString site = slug(trade);

        BulkInsert filial(m_db, QStringLiteral("Filial.DB"));
        filial.set("Filial", company);
        filial.set("FATMODNF", 0);
        filial.set("NOME", legal);
        filial.set("FIL_ENDERE", a.street);
        filial.set("FIL_NUMERO", qMin(a.number, 32000));
        filial.set("FIL_COMPLE", a.complement);
        filial.set("FIL_CIDADE", u(a.city->name));
        filial.set("FIL_BAIRRO", a.district);
        filial.set("FIL_ESTADO", u(a.city->state));
        filial.set("FIL_CEP", a.cep);
        // The city's DDD followed by eight random digits, with no hyphen.
        filial.set("FIL_FONE", u(a.city->ddd) + m_random.digits(8));
        filial.set("FIL_FAX", u(a.city->ddd) + m_random.digits(8));
        // These rate and percentage fields all start at zero.
        for (const char *field :
             {"PERCENT_L2", "PERCENT_L3", "PERCENT_L4", "PERCENT_L5", "PERCENT_L6", "PERCL1SCDE",
              "PERCL2SCDE", "PERCL1SCFE", "PERCL2SCFE", "PERTRIBFRE", "VELPORTSER", "PrecoAB"})
            filial.set(field, 0.0);
        filial.set("COMIS_PVE", "N");
        filial.set("CGC", formattedCnpj(cnpj));
        filial.set("INSCEST", m_random.digits(10));
        filial.set("INSCMUN", m_random.digits(8));
        filial.set("TIPO_DUPL", "DM");
        filial.set("FATMODDPL", 1);
        filial.set("FATMODBLOQ", 1);
        filial.set("FATQTITNF", 30);
        filial.set("FATTAM_OBS", 5);
        // These options are all written as "N", except MAOOBRA and USAOS just below, which are
        // "S".
        for (const char *field :
             {"FATLIMCRED", "FATDESCPRO", "FATPRECOCL", "FATCODREFE", "FATVDACUST", "FATDIASATR",
              "USATAMANHO", "USAMETRCUB", "BLOQSLDNEG", "USA3NOMENF", "USAPETICAO", "OBSERVPROD",
              "DADOSPESSO", "Troca_Merc", "HabilitaNfScan"})
            filial.set(field, "N");
        filial.set("MAOOBRA", "S");
        filial.set("USAOS", "S");
        filial.set("FATNATOPER", "51");
        filial.set("PERC_ISSQN", 3.0);
        filial.set("MCRE", "1.0");
        filial.set("MFAT", "1.0");
        filial.set("MEST", "1.0");
        filial.set("TIPODESCIT", "V");
        filial.set("TIPOTRIBUT", "SN");
        filial.set("DATAPROCES", m_today);
        filial.set("UltimaNota", m_random.between(1000, 9000));
        filial.set("UltOrdServ", m_random.between(10000, 90000));
        filial.set("UltOrdComp", m_random.between(100, 900));
        filial.set("Fantasia1", trade);
        // Fantasia2 keeps only the first 15 characters of the trade name.
        filial.set("Fantasia2", trade.left(15));
        // The first day of the reference day's year.
        filial.set("Base", QDate(m_today.year(), 1, 1));
        filial.set("Email", QStringLiteral("contato@%1.com.br").arg(site));
        filial.set("Perc_MP135", 0.0);
        filial.set("TermServ", false);
        filial.set("Banco", "BANCO DO BRASIL");
        filial.set("Agencia", padded(m_random.between(100, 9999), 4) + QStringLiteral("-") +
                                  m_random.digits(1));
        filial.set("Conta", m_random.digits(6) + QStringLiteral("-") + m_random.digits(1));
        filial.set("Simples", true);
        filial.set("ModeloNF", 1);
        filial.set("FechaCaixa", false);
        filial.set("CodMunicipio", u(a.city->ibge));
        filial.set("PercIcmsSimples", 1.25);
        filial.set("Cod_CNAE", "4789099");
        filial.set("Site_HomePage", QStringLiteral("www.%1.com.br").arg(site));
        filial.set("Per_Pis", 0.65);
        filial.set("Per_Cofins", 3.0);
        filial.set("SerieNf", "1");
        filial.set("Crt_CodRegTributario", "1");
        filial.set("PERC_IRRF", 1.5);
        // Each table gets a single row here: add queues it and finish writes it, unless add
        // already flushed it as a full batch.
        DEMO_TRY(filial.add());
        DEMO_TRY(filial.finish());

        BulkInsert complement(m_db, QStringLiteral("Filial2.DB"));
        complement.set("Filial", company);
        complement.set("SpedCTB_Sign_Nome", personName());
        // Nine scattered digits from company + 7, then the two CPF check digits.
        complement.set("SpedCTB_Sign_Cpf",
                       cpfFromBase(padded(scatter(company + 7, 1000000000), 9)));
        complement.set("SpedCTB_NumLivro", "1");
        complement.set("SpedCTB_NatLivro", "DIÁRIO GERAL");
        complement.set("DataArqConstitutivos", QDate(2004, 3, 15));
        complement.set("Nire", QStringLiteral("432") + m_random.digits(8));
        complement.set("Cod_municipal_servicos", "1401");
        complement.set("SpedEFD_IndNatPessJur", "00");
        complement.set("SpedEFD_AtivPredom", "1");
        complement.set("DddFone1", u(a.city->ddd));
        DEMO_TRY(complement.add());
        DEMO_TRY(complement.finish());

        // The stock configuration row is the only configuration row given values beyond Filial.
        BulkInsert stock(m_db, QStringLiteral("Estoqcfg.DB"));
        stock.set("Filial", company);
        stock.set("CRECOB", "N");
        stock.set("CONTABIL", "N");
        stock.set("Data", m_today);
        stock.set("UltimaNota", 0);
        stock.set("Perc_MP135", 0.0);
        DEMO_TRY(stock.add());
        DEMO_TRY(stock.finish());

        // The other modules' configuration tables get a row with only Filial set, so every other
        // column is null.
        for (const char *table :
             {"Escricfg.DB", "CRECFG.DB", "FATURCFG.DB", "PEDIDCFG.DB", "CONTCFG.DB"}) {
            BulkInsert config(m_db, u(table));
            config.set("Filial", company);
            DEMO_TRY(config.add());
            DEMO_TRY(config.finish());
        }
        return {};
    }

    // Sellers, banks and payment terms are kept per company.
    Result writeCompanyLists(int company)
    {
        BulkInsert sellers(m_db, QStringLiteral("Vendedor.DB"));
        // Seller codes 1 to 6 are the ones writePartner picks for Cod_Vend1.
        for (int code = 1; code <= 6; ++code) {
            sellers.set("Filial", company);
            sellers.set("Cod_Vende", code);
            sellers.set("NOME_VENDE", personName());
            sellers.set("COMISSAO", double(m_random.between(2, 8)));
            sellers.set("CALC_IRPF", "N");
            sellers.set("UltiPedido", 0);
            DEMO_TRY(sellers.add());
        }
        DEMO_TRY(sellers.finish());

        struct Bank
        {
            int number;
            const char *name;
        };
        static constexpr Bank banks[] = {{1, "BANCO DO BRASIL"},
                                         {41, "BANRISUL"},
                                         {104, "CAIXA ECONÔMICA FEDERAL"},
                                         {748, "SICREDI"}};
        BulkInsert bank(m_db, QStringLiteral("Banco.DB"));
        for (int i = 0; i < countOf(banks); ++i) {
            bank.set("Filial", company);
            // Cod_Banco is the position plus one; writePartner draws a Cod_Banco from 1 to 4 to
            // match.
            bank.set("Cod_Banco", i + 1);
            bank.set("NUMERO", banks[i].number);
            bank.set("NOME", banks[i].name);
            DEMO_TRY(bank.add());
        }
        DEMO_TRY(bank.finish());

        struct Terms
        {
            const char *name;
            int days[4];
        };
        // A -1 ends a term's list of days.
        static constexpr Terms terms[] = {{"À VISTA", {0, -1, -1, -1}},
                                          {"30 DIAS", {30, -1, -1, -1}},
                                          {"30/60 DIAS", {30, 60, -1, -1}},
                                          {"30/60/90 DIAS", {30, 60, 90, -1}},
                                          {"28/56/84/112 DIAS", {28, 56, 84, 112}}};
        static constexpr const char *dayFields[] = {"Vct_Venc1", "Vct_Venc2", "Vct_Venc3",
                                                    "Vct_Venc4"};
        BulkInsert due(m_db, QStringLiteral("Vencto.DB"));
        for (int i = 0; i < countOf(terms); ++i) {
            due.set("Filial", company);
            due.set("Vct_Codigo", i + 1);
            due.set("Descricao", terms[i].name);
            // The loop stops at the first -1. À VISTA sets only Vct_Venc1 = 0, and 30/60 DIAS sets
            // Vct_Venc1 = 30 and Vct_Venc2 = 60; the remaining fields stay null.
            for (int d = 0; d < 4 && terms[i].days[d] >= 0; ++d)
                due.set(dayFields[d], terms[i].days[d]);
            DEMO_TRY(due.add());
        }
        DEMO_TRY(due.finish());
        return {};
    }

    Result writeSharedLists()
    {
        // Codes 1 to 4 in this order; writePartner gives codes 1 or 2 to 90 percent of partners
        // and 3 or 4 to the rest.
        static constexpr const char *ratings[][2] = {{"ÓTIMO", "CLIENTE PREFERENCIAL"},
                                                     {"BOM", "LIBERADO"},
                                                     {"REGULAR", "CONSULTAR O FINANCEIRO"},
                                                     {"RUIM", "SOMENTE À VISTA"}};
        BulkInsert rating(m_db, QStringLiteral("Conceito.DB"));
        for (int i = 0; i < countOf(ratings); ++i) {
            rating.set("Cod_Conc", i + 1);
            rating.set("DESC_CONC", ratings[i][0]);
            rating.set("MSG_TELA", ratings[i][1]);
            rating.set("DESC_NF", 0.0);
            rating.set("DESC_DUPL", 0.0);
            DEMO_TRY(rating.add());
        }
        DEMO_TRY(rating.finish());

        static constexpr const char *regions[] = {"CAPITAL", "REGIÃO METROPOLITANA", "SERRA",
                                                  "LITORAL", "INTERIOR"};
        // Region codes 1 to 5, the range writePartner draws Cod_Regiao from.
        BulkInsert region(m_db, QStringLiteral("Regiao.DB"));
        for (int i = 0; i < countOf(regions); ++i) {
            region.set("Cod_Regiao", i + 1);
            region.set("DESCR_REGI", regions[i]);
            DEMO_TRY(region.add());
        }
        DEMO_TRY(region.finish());

        BulkInsert carrier(m_db, QStringLiteral("Transpor.DB"));
        // Carrier codes 1 to 3, the range writePartner uses for a client's Cod_Transp.
        for (int i = 1; i <= 3; ++i) {
            carrier.set("Tr_Codigo", i);
            carrier.set("TR_NOME",
                        QStringLiteral("TRANSPORTES %1 LTDA").arg(u(m_random.pick(placeWords))));
            DEMO_TRY(carrier.add());
        }
        DEMO_TRY(carrier.finish());

        static constexpr const char *countries[][3] = {{"1058", "BRASIL", "1"},
                                                       {"0639", "ARGENTINA", "2"},
                                                       {"8451", "URUGUAI", "3"},
                                                       {"5860", "PARAGUAI", "4"},
                                                       {"1589", "CHILE", "5"}};
        // Each row is code, name and CodGiaRS. BRASIL's 1058 is the Cod_Pais every partner gets.
        BulkInsert country(m_db, QStringLiteral("PAISES.DB"));
        for (const auto &c : countries) {
            country.set("CODIGO", c[0]);
            country.set("NOME", c[1]);
            country.set("CodGiaRS", c[2]);
            DEMO_TRY(country.add());
        }
        DEMO_TRY(country.finish());

        BulkInsert state(m_db, QStringLiteral("UF.DB"));
        for (const State &s : states) {
            state.set("SgUf", s.abbreviation);
            state.set("CoUf", s.code);
            state.set("NoUf", s.name);
            DEMO_TRY(state.add());
        }
        DEMO_TRY(state.finish());

        BulkInsert municipality(m_db, QStringLiteral("MUNIC.DB"));
        // cities repeats entries to weight the draws, so municipalities are deduplicated by their
        // code.
        QSet<QString> seen;
        for (const City &c : cities) {
            if (seen.contains(u(c.ibge)))
                continue;
            seen.insert(u(c.ibge));
            municipality.set("NoMunicipio", c.name);
            municipality.set("CoMunicipio", c.ibge);
            municipality.set("InFaixa", "1");
            // A municipality's CoCep is only the first CEP prefix of its range, padded to five
            // digits.
            municipality.set("CoCep", padded(c.cepFirst, 5));
            municipality.set("CodMunRsGiaB", c.ibge);
            DEMO_TRY(municipality.add());
        }
        DEMO_TRY(municipality.finish());

        static constexpr const char *trades[] = {"COMÉRCIO VAREJISTA",
                                                 "COMÉRCIO ATACADISTA",
                                                 "INDÚSTRIA",
                                                 "SERVIÇOS",
                                                 "CONDOMÍNIO RESIDENCIAL",
                                                 "EDUCAÇÃO",
                                                 "SAÚDE",
                                                 "ALIMENTAÇÃO",
                                                 "TRANSPORTE",
                                                 "AGROPECUÁRIA"};
        BulkInsert trade(m_db, QStringLiteral("RamoAtiv.DB"));
        for (int i = 0; i < countOf(trades); ++i) {
            trade.set("Codigo", i + 1);
            trade.set("Descricao", trades[i]);
            DEMO_TRY(trade.add());
        }
        DEMO_TRY(trade.finish());

        static constexpr const char *classes[] = {"MICROEMPRESA", "EMPRESA DE PEQUENO PORTE",
                                                  "DEMAIS EMPRESAS"};
        BulkInsert taxClass(m_db, QStringLiteral("Enquadra.db"));
        for (int i = 0; i < countOf(classes); ++i) {
            taxClass.set("Codigo", i + 1);
            taxClass.set("Descricao", classes[i]);
            DEMO_TRY(taxClass.add());
        }
        DEMO_TRY(taxClass.finish());

        BulkInsert town(m_db, QStringLiteral("Praca.db"));
        QSet<QString> towns;
        for (const City &c : cities) {
            // The town code is the CEP prefix divided by ten: 90010 gives 9001, and SÃO PAULO's
            // 1001 gives 100, padded to 0100.
            const QString code = padded(c.cepFirst / 10, 4);
            // Repeated cities, and any others whose first four digits coincide, add no second
            // town.
            if (towns.contains(code))
                continue;
            towns.insert(code);
            town.set("Cod_Praca", code);
            town.set("Praca_Nome", c.name);
            DEMO_TRY(town.add());
        }
        DEMO_TRY(town.finish());

        static constexpr const char *stamps[] = {
            "DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL",
            "NÃO GERA DIREITO A CRÉDITO FISCAL DE IPI", "RECARGA CONFORME NORMA ABNT NBR 12962"};
        BulkInsert stamp(m_db, QStringLiteral("Carimbo.DB"));
        for (int i = 0; i < countOf(stamps); ++i) {
            stamp.set("Car_Codigo", i + 1);
            stamp.set("CAR_DESC1", stamps[i]);
            DEMO_TRY(stamp.add());
        }
        // The last table's finish result is returned directly.
        return stamp.finish();
    }

    // --- partners ---

    Result writePartners(int company, int count, DemoCounts &counts)
    {
        // Five tables are filled side by side, each row going into its own batch, and all five are
        // finished after the loop.
        BulkInsert clifor(m_db, QStringLiteral("CLIFOR.DB"));
        BulkInsert personal(m_db, QStringLiteral("CLIFOR2.DB"));
        BulkInsert contacts(m_db, QStringLiteral("CttCliFo.db"));
        BulkInsert children(m_db, QStringLiteral("FILHOS.DB"));
        BulkInsert notes(m_db, QStringLiteral("ObserCli.db"));
        // Each kind starts just before its first code: clients at 0, suppliers at 810000. Out
        // stays at 0.
        int last[countOf(kinds)];
        for (int k = 0; k < countOf(kinds); ++k)
            last[k] = kinds[k].first > 0 ? kinds[k].first - 1 : 0;

        for (int i = 0; i < count; ++i) {
            // Mostly clients, some suppliers and a few carriers.
            const int slot = i % 50;
            const int kind = slot < 45 ? clientKind : slot < 49 ? supplierKind : carrierKind;
            // Codes within a kind are consecutive, so the last code of a kind is also the number
            // of partners written for it plus the start.
            const int code = ++last[kind];
            // Only clients can be persons, 35 percent of them. Persons get a CLIFOR2 row and
            // sometimes children; firms sometimes get contacts.
            const bool person = kind == clientKind && m_random.chance(35);
            // The serial runs on across companies, so the documents of different companies'
            // partners come from different indexes.
            DEMO_TRY(writePartner(clifor, company, code, kind, person, m_partnerSerial++));
            if (person) {
                DEMO_TRY(writePersonalData(personal, company, code));
                if (m_random.chance(30))
                    DEMO_TRY(writeChildren(children, company, code));
            } else if (m_random.chance(20)) {
                DEMO_TRY(writeContacts(contacts, company, code));
            }
            if (m_random.chance(8)) {
                notes.set("Filial", company);
                notes.set("Cod_CliFor", code);
                notes.set("Observacao", u(m_random.pick(remarks)) + QLatin1Char('\n') +
                                            u(m_random.pick(remarks)));
                DEMO_TRY(notes.add());
            }
            // Only the first company's clients go on to receive extinguishers.
            if (company == 1 && kind == clientKind)
                m_clients.append(code);
        }
        DEMO_TRY(clifor.finish());
        DEMO_TRY(personal.finish());
        DEMO_TRY(contacts.finish());
        DEMO_TRY(children.finish());
        DEMO_TRY(notes.finish());
        // Accumulates over all companies.
        counts.partners += clifor.written();

        // One Limitcod row per company holds, for every kind, its range and its last used code.
        // Example: 100 partners give 90 clients, 8 suppliers and 2 carriers, so UltCod_Cli = 90,
        // UltCod_For = 810008 and UltCod_Tra = 890002.
        BulkInsert ranges(m_db, QStringLiteral("Limitcod.DB"));
        ranges.set("Filial", company);
        for (int k = 0; k < countOf(kinds); ++k) {
            const QByteArray s(kinds[k].suffix);
            // The QByteArray temporaries live to the end of each full expression, which covers
            // set's lookup.
            ranges.set(("Cod_Ini" + s).constData(), kinds[k].first);
            ranges.set(("Cod_Fim" + s).constData(), kinds[k].last);
            ranges.set(("UltCod_" + s).constData(), last[k]);
        }
        DEMO_TRY(ranges.add());
        return ranges.finish();
    }

    Result writePartner(BulkInsert &row, int company, int code, int kind, bool person,
                        qint64 serial)
    {
        QString name;
        QString trade;
        if (person) {
            name = personName();
            // A person's trade name, when present, is the first name only.
            trade = m_random.chance(40) ? name.section(QLatin1Char(' '), 0, 0) : QString();
        } else if (m_random.chance(45)) {
            const QString owner = u(m_random.pick(surnames));
            const QString good = u(m_random.pick(goods));
            static constexpr const char *forms[] = {"COMÉRCIO DE %1 %2", "INDÚSTRIA DE %1 %2",
                                                    "DISTRIBUIDORA DE %1 %2", "%2 %1"};
            static constexpr const char *suffixes[] = {"LTDA", "LTDA", "S/A", "EIRELI", "ME"};
            // Example: owner SILVA, good MÓVEIS and form DISTRIBUIDORA DE %1 %2 give DISTRIBUIDORA
            // DE MÓVEIS SILVA plus a suffix, with trade name SILVA MÓVEIS.
            name = u(m_random.pick(forms)).arg(good, owner) + QLatin1Char(' ') +
                   u(m_random.pick(suffixes));
            trade = owner + QLatin1Char(' ') + good.section(QLatin1Char(' '), 0, 0);
        } else {
            // The same pattern index is used for both names, so HOSPITAL %1 pairs with HOSP. %1.
            const int pattern = m_random.between(0, countOf(firmPatterns) - 1);
            const QString word =
                m_random.chance(60) ? u(m_random.pick(placeWords)) : u(m_random.pick(surnames));
            name = u(firmPatterns[pattern]).arg(word);
            trade = u(firmTradePatterns[pattern]).arg(word);
        }
        const Address a = address();
        const QString ddd = u(a.city->ddd);
        // Persons get a CPF from nine scattered digits. Firms get a CNPJ from eight scattered
        // digits plus branch 0001 (85 percent) or 0002 to 0009.
        const QString document =
            person ? cpfFromBase(padded(scatter(serial, 1000000000), 9))
                   : cnpjFromBase(padded(scatter(serial, 100000000), 8) +
                                  (m_random.chance(85) ? QStringLiteral("0001")
                                                       : padded(m_random.between(2, 9), 4)));
        // Registration falls between the start of 2003 and the day before the reference day; later
        // dates of the partner are drawn after it.
        const QDate registered = m_random.dayBetween(QDate(2003, 1, 1), m_today.addDays(-1));
        // Persons and firms without a trade name build their web slug from the full name.
        const QString site = slug(trade.isEmpty() ? name : trade);

        row.set("Filial", company);
        row.set("Cod_Clifor", code);
        // Clients are written as "0" and every other kind as "1".
        row.set("Sistema", kind == clientKind ? "0" : "1");
        row.set("NOME", name);
        row.set("FANTASIA", trade);
        row.set("CIDADE", u(a.city->name));
        row.set("ESTADO", u(a.city->state));
        row.set("COD_CEPEND", a.cep);
        row.set("ENDERECO", a.street);
        row.set("COMPLEMENTO", a.complement);
        row.set("BAIRRO", a.district);
        row.set("NUMERO", a.number);
        // 12 percent get a separate billing address; the others get only NUM_COB = 0.
        if (m_random.chance(12)) {
            const Address b = address();
            row.set("CID_COB", u(b.city->name));
            row.set("EST_COB", u(b.city->state));
            row.set("COD_CEPCOB", b.cep);
            row.set("END_COB", b.street);
            row.set("COMPLCOB", b.complement);
            row.set("BAICOB", b.district);
            row.set("NUM_COB", qMin(b.number, 32000));
        } else {
            row.set("NUM_COB", 0);
        }
        // 8 percent get a separate delivery address, with its own municipality code; the others
        // get only NUM_ENT = 0.
        if (m_random.chance(8)) {
            const Address d = address();
            row.set("CID_ENT", u(d.city->name));
            row.set("EST_ENT", u(d.city->state));
            row.set("COD_CEPENT", d.cep);
            row.set("END_ENT", d.street);
            row.set("COMPLENT", d.complement);
            row.set("BAIENT", d.district);
            row.set("NUM_ENT", qMin(d.number, 32000));
            row.set("CodMuniEnt", u(d.city->ibge));
        } else {
            row.set("NUM_ENT", 0);
        }
        if (m_random.chance(2))
            row.set("TELEX", landline());
        if (!person && m_random.chance(15))
            row.set("FAX", landline());
        // TELEFONE1 is set for 94 percent and TELEFONE2 for 45 percent, each with the main
        // address's DDD.
        if (m_random.chance(94)) {
            row.set("TELEFONE1", person && m_random.chance(50) ? mobile() : landline());
            row.set("DDDFone1", ddd);
        }
        if (m_random.chance(45)) {
            row.set("TELEFONE2", mobile());
            row.set("DDDFone2", ddd);
        }
        // 5 percent of partners are left without a document.
        if (m_random.chance(95))
            row.set("CGC", document);
        if (!person && m_random.chance(80))
            row.set("INSC_EST",
                    m_random.chance(10) ? QStringLiteral("ISENTO") : m_random.digits(10));
        else if (person && m_random.chance(40))
            row.set("INSC_EST", m_random.digits(10));
        // 70 percent have a purchase history. The largest purchase is dated between registration
        // and the last purchase, and its value is the last purchase plus up to 12000, rounded to
        // cents.
        if (m_random.chance(70)) {
            const QDate lastPurchase = m_random.dayBetween(registered, m_today);
            const double value = m_random.money(80, 6000);
            row.set("DATA_ULTC", lastPurchase);
            row.set("VALOR_ULTC", value);
            row.set("DTMAIORCOM", m_random.dayBetween(registered, lastPurchase));
            row.set("MAIOR_COM", qRound64((value + m_random.money(0, 12000)) * 100) / 100.0);
        }
        row.set("ICM", 0.0);
        if (!person && m_random.chance(60))
            row.set("NOM_CONTAT", shortPersonName());
        // Multiples of 500, from 0 to 50000.
        row.set("LIMITCRED", double(m_random.between(0, 100) * 500));
        row.set("MAXDIASATR", m_random.chance(70) ? 0 : m_random.between(5, 30));
        if (m_random.chance(15))
            row.set("OBSERVACAO", m_random.pick(remarks));
        row.set("DATA_CAD", registered);
        row.set("QTD_VISITA", m_random.between(0, 12));
        if (m_random.chance(40))
            row.set("CIFFOB", m_random.chance(70) ? "C" : "F");
        if (m_random.chance(4))
            row.set("OBSERVCRED", "VERIFICAR PENDÊNCIAS ANTES DE FATURAR");
        row.set("DESP_FINAN", 0.0);
        // 80 percent get one of the six sellers of writeCompanyLists; the rest get 0.
        row.set("Cod_Vend1", m_random.chance(80) ? m_random.between(1, 6) : 0);
        row.set("Cod_Vend2", 0);
        row.set("Cod_Regiao", m_random.between(1, 5));
        row.set("Cod_Banco", m_random.chance(60) ? m_random.between(1, 4) : 0);
        row.set("Cod_Conc", m_random.chance(90) ? m_random.between(1, 2) : m_random.between(3, 4));
        row.set("Vct_Codigo", m_random.between(1, 5));
        // Only clients get a carrier, 10 percent of them; everyone else gets 0.
        row.set("Cod_Transp",
                kind == clientKind && m_random.chance(10) ? m_random.between(1, 3) : 0);
        row.set("Tipo", kinds[kind].tipo);
        row.set("MaxDiasPrz", m_random.chance(50) ? 30 : 60);
        if (m_random.chance(80)) {
            // Persons join their first and last names with a dot, so MARIA DA SILVA becomes
            // maria.silva@ a provider. Firms use contato@ or financeiro@ with up to 20 characters
            // of the slug.
            const QString email =
                person ? slug(name.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') +
                                  name.section(QLatin1Char(' '), -1),
                              QStringLiteral(".")) +
                             QLatin1Char('@') + u(m_random.pick(emailProviders))
                       : (m_random.chance(50) ? QStringLiteral("contato@")
                                              : QStringLiteral("financeiro@")) +
                             site.left(20) + QStringLiteral(".com.br");
            row.set("E_Mail", email);
        }
        row.set("COMISSAO", 0.0);
        if (m_random.chance(3)) {
            // Plates are three letters, a digit, a letter and two digits.
            static constexpr const char *letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
            QString plate;
            for (int i = 0; i < 3; ++i)
                plate += QLatin1Char(letters[m_random.between(0, 25)]);
            plate += m_random.digits(1) + QLatin1Char(letters[m_random.between(0, 25)]) +
                     m_random.digits(2);
            row.set("Placa", plate);
            row.set("Veiculo", m_random.chance(50) ? "CAMINHÃO BAÚ" : "FURGÃO");
        }
        if (!person && m_random.chance(25))
            row.set("HomePage", QStringLiteral("www.%1.com.br").arg(site.left(28)));
        if (m_random.chance(10)) {
            row.set("Agencia", m_random.digits(4));
            row.set("Banco", m_random.chance(50) ? "041" : "001");
            row.set("Conta", m_random.digits(7) + QStringLiteral("-") + m_random.digits(1));
        }
        // 92 percent of partners are active.
        row.set("Ativo", m_random.chance(92));
        if (m_random.chance(3))
            row.set("Observa2", m_random.pick(remarks));
        if (m_random.chance(20))
            row.set("Data_Renov", m_random.dayBetween(registered, m_today));
        row.set("Per_Entr", 0.0);
        row.set("IpiSuspenso", false);
        row.set("SCI", false);
        row.set("Transf_ICMS", 0.0);
        if (m_random.chance(6)) {
            row.set("Contrato", m_random.between(100, 9999));
            row.set("TipoContrato", "MANUTENÇÃO ANUAL");
        }
        row.set("Cod_Pais", "1058");
        row.set("Simples", !person && m_random.chance(60));
        row.set("Revenda", !person && m_random.chance(10));
        row.set("VlrMinPed", 0.0);
        row.set("Cod_RamoAtiv", m_random.between(1, 10));
        if (!person)
            row.set("CodEnquadra", m_random.between(1, 3));
        row.set("CodMunicipio", u(a.city->ibge));
        if (!person && m_random.chance(10))
            row.set("EmailCompr", QStringLiteral("compras@%1.com.br").arg(site.left(30)));
        // A user code from 001 to 005.
        row.set("UsuInclusao", padded(m_random.between(1, 5), 3));
        row.set("Cod_Contab", 0);
        if (!person && m_random.chance(50))
            row.set("DataAberturaEmp", m_random.dayBetween(QDate(1960, 1, 1), registered));
        row.set("Web_Factoring", "N");
        row.set("ListaPrecoPref", 1);
        return row.add();
    }

    // The CLIFOR2 row of a person partner, keyed by the same company and code as its CLIFOR row.
    Result writePersonalData(BulkInsert &row, int company, int code)
    {
        // Sexo is drawn here on its own, apart from the first name that personName chose.
        const bool female = m_random.chance(50);
        const QDate birth = m_random.dayBetween(QDate(1940, 1, 1), QDate(2004, 12, 31));
        static constexpr const char *status[] = {"SOLTEIRO(A)", "CASADO(A)", "CASADO(A)",
                                                 "DIVORCIADO(A)", "VIÚVO(A)"};
        static constexpr const char *jobs[] = {"COMERCIANTE",   "PROFESSOR(A)", "ENGENHEIRO(A)",
                                               "APOSENTADO(A)", "AUTÔNOMO(A)",  "MÉDICO(A)",
                                               "SÍNDICO(A)",    "ADVOGADO(A)"};
        row.set("Filial", company);
        row.set("Cod_Clifor", code);
        if (m_random.chance(50)) {
            row.set("NOMEMAE",
                    u(m_random.pick(femaleNames)) + QLatin1Char(' ') + u(m_random.pick(surnames)));
            row.set("NOMEPAI",
                    u(m_random.pick(maleNames)) + QLatin1Char(' ') + u(m_random.pick(surnames)));
        }
        row.set("PROFISSAO", m_random.pick(jobs));
        row.set("CASA", m_random.chance(70) ? "P" : "A");
        row.set("LOCALNASC", u(m_random.pick(cities).name));
        row.set("DATANASC", birth);
        row.set("ESTCIVIL", m_random.pick(status));
        row.set("Sexo", female ? "F" : "M");
        return row.add();
    }

    // Children with the sacraments they received; a flag is set only with its date.
    Result writeChildren(BulkInsert &row, int company, int code)
    {
        static constexpr const char *churches[] = {"MATRIZ", "SÃO JOSÉ", "NOSSA SENHORA",
                                                   "SANTO ANTÔNIO", "SÃO PEDRO"};
        // One to three children, numbered from 1.
        const int count = m_random.between(1, 3);
        for (int number = 1; number <= count; ++number) {
            const bool female = m_random.chance(50);
            // Births fall between the start of 1995 and a year before the reference day.
            const QDate birth = m_random.dayBetween(QDate(1995, 1, 1), m_today.addYears(-1));
            const City &city = m_random.pick(cities);
            row.set("Filial", company);
            row.set("Cod_Clifor", code);
            row.set("Numero", number);
            row.set("NOME", u(female ? m_random.pick(femaleNames) : m_random.pick(maleNames)) +
                                QLatin1Char(' ') + u(m_random.pick(surnames)));
            row.set("DATA_NASC", birth);
            row.set("LOCALNASC", city.name);
            row.set("Sexo", female ? "F" : "M");
            struct Step
            {
                const char *flag;
                const char *date;
                const char *place;
                const char *church;
                int years; // age at the sacrament
            };
            static constexpr Step steps[] = {
                {"BATISMO", "BT_DATA", "BT_LOCAL", "BT_IGREJA", 0},
                {"PRIM_COMUN", "PC_DATA", "PC_LOCAL", "PC_IGREJA", 9},
                {"CRISMA", "CR_DATA", "CR_LOCAL", "CR_IGREJA", 15},
            };
            // The sacraments go in order. The first one that falls on or after the reference day,
            // or that the draw skips, ends the chain, so a child never has a later sacrament
            // without the earlier ones.
            for (const Step &step : steps) {
                // Example: a child born on 2010-05-01 gets a first communion between 2019-05-31
                // and 2020-02-25, which is 9 years plus 30 to 300 days.
                const QDate day = birth.addYears(step.years).addDays(m_random.between(30, 300));
                if (day >= m_today || !m_random.chance(step.years == 0 ? 85 : 60))
                    break;
                row.set(step.flag, "S");
                row.set(step.date, day);
                row.set(step.place, city.name);
                row.set(step.church, m_random.pick(churches));
                // Only the first communion also records its year.
                if (step.years == 9)
                    row.set("PC_ANO", day.year());
            }
            // Each child is one row; add clears the fields, so the sacrament fields of one child
            // do not carry into the next.
            DEMO_TRY(row.add());
        }
        return {};
    }

    Result writeContacts(BulkInsert &row, int company, int code)
    {
        static constexpr const char *roles[] = {"GERENTE", "SÍNDICO", "COMPRADOR",
                                                "ZELADOR", "DIRETOR", "TÉCNICO DE SEGURANÇA"};
        // One to three contacts per firm, numbered in Sequencia from 1.
        const int persons = m_random.between(1, 3);
        for (int seq = 1; seq <= persons; ++seq) {
            const QString name = shortPersonName();
            row.set("Filial", company);
            row.set("Cod_CliFor", code);
            row.set("Sequencia", seq);
            row.set("Nome", name);
            row.set("Cargo", m_random.pick(roles));
            row.set("Telefone", landline());
            if (m_random.chance(70))
                row.set("Celular", mobile());
            if (m_random.chance(50))
                row.set("Email", slug(name, QStringLiteral(".")) + QLatin1Char('@') +
                                     u(m_random.pick(emailProviders)));
            // DDMM with days only up to 28, so the pair is a valid day in every month.
            if (m_random.chance(30))
                row.set("Aniversario",
                        padded(m_random.between(1, 28), 2) + padded(m_random.between(1, 12), 2));
            DEMO_TRY(row.add());
        }
        return {};
    }

    // --- extinguishers ---

    Result writeExtinguisherLists()
    {
        BulkInsert brand(m_db, QStringLiteral("EXMARCA.db"));
        for (const Brand &b : brands) {
            brand.set("Cod_Marca", b.code);
            brand.set("Descricao", b.name);
            DEMO_TRY(brand.add());
        }
        DEMO_TRY(brand.finish());

        BulkInsert model(m_db, QStringLiteral("EXMODELO.db"));
        for (int i = 0; i < countOf(models); ++i) {
            // Model codes 1 to 5, which writeExtinguisher's Cod_Modelo values match.
            model.set("Cod_Modelo", i + 1);
            model.set("Descricao", models[i]);
            DEMO_TRY(model.add());
        }
        DEMO_TRY(model.finish());

        BulkInsert building(m_db, QStringLiteral("EXPREDIO.db"));
        for (int i = 0; i < countOf(buildings); ++i) {
            building.set("Cod_Predio", i + 1);
            building.set("Descricao", buildings[i]);
            DEMO_TRY(building.add());
        }
        DEMO_TRY(building.finish());

        BulkInsert type(m_db, QStringLiteral("EXTIPO.db"));
        for (const ExtinguisherType &t : types) {
            type.set("Cod_Tipo", t.code);
            type.set("Abrev", t.abbreviation);
            type.set("Descricao", t.description);
            type.set("Capacidade", t.capacity);
            if (t.wheeled)
                type.set("Observacao", "SOBRE RODAS");
            DEMO_TRY(type.add());
        }
        return type.finish();
    }

    const ExtinguisherType &randomType()
    {
        int total = 0;
        for (const ExtinguisherType &t : types)
            total += t.weight;
        // Example: r from 0 to 19 gives PQS 4, 20 to 34 gives PQS 6, and 35 to 42 gives PQS 8.
        int r = m_random.between(0, total - 1);
        for (const ExtinguisherType &t : types) {
            if (r < t.weight)
                return t;
            r -= t.weight;
        }
        return types[0];
    }

    // How many extinguishers each client has: uneven, but adding up to the requested total.
    QList<int> extinguisherCounts(qint64 total)
    {
        // One count per entry of m_clients, in the same order.
        QList<int> counts(m_clients.size(), 0);
        if (m_clients.isEmpty() || total <= 0)
            return counts;
        // The largest client's count is kept between 0 and the total.
        const int largest = int(qBound<qint64>(0, qint64(m_sizes.largestClient), total));
        // The largest client keeps its count; the others share what is left.
        const int first = largest > 0 ? 1 : 0;
        if (largest > 0) {
            counts[0] = largest;
            total -= largest;
            // A single client takes the whole total.
            if (counts.size() == 1) {
                counts[0] += int(total);
                return counts;
            }
        }
        // Example: 900 left over 90 clients gives a mean of 10, and each client draws 0 to 20.
        const int mean = int(qMax<qint64>(1, total / (m_clients.size() - first)));
        qint64 sum = 0;
        for (int i = first; i < counts.size(); ++i) {
            counts[i] = m_random.between(0, 2 * mean);
            sum += counts[i];
        }
        // The draws only come close to the total, so units are added to or taken from random
        // clients until the sum matches exactly, keeping every count between 0 and 99999.
        while (sum != total) {
            int &c = counts[m_random.between(first, int(counts.size()) - 1)];
            if (sum < total && c < 99999) {
                ++c;
                ++sum;
            } else if (sum > total && c > 0) {
                --c;
                --sum;
            }
        }
        return counts;
    }

    Result writeExtinguishers(DemoCounts &counts)
    {
        // The total is sized from all requested partners, but it is shared among the first
        // company's clients only.
        const qint64 total =
            qint64(qMax(0, m_sizes.partners)) * qMax(0, m_sizes.extinguishersPerPartner);
        const QList<int> perClient = extinguisherCounts(total);
        // The chance that an extinguisher gets a history row: 500 rows requested over 10000
        // extinguishers gives 0.05.
        const double historyChance = total > 0 ? double(m_sizes.sealHistory) / total : 0;
        BulkInsert equip(m_db, QStringLiteral("EXEQUIP.DB"));
        BulkInsert history(m_db, QStringLiteral("HistSelo.db"));
        // Service order numbers start at 20001, one per client.
        int os = 20000;

        for (int c = 0; c < m_clients.size(); ++c) {
            const int code = m_clients[c];
            const int count = perClient[c];
            // Larger clients spread their extinguishers over several buildings.
            const int buildingCount =
                count >= 8 && m_random.chance(30) ? m_random.between(2, 3) : 1;
            // A client's buildings are consecutive: first 6 and three buildings gives 6, 7 and 8.
            const int firstBuilding = buildingCount == 1 ? 1 : m_random.between(1, 6);
            // One service visit a year charges all of a client's extinguishers. The visits
            // go round the last fourteen months, so every month has charges falling due, this
            // one and the last one (overdue) included.
            const QDate charged = firstOfMonth(m_today.addMonths(-((c * 5 + 3) % 14)));
            // A number from 001 to 120, a slash, and the last two digits of the charge year.
            const QString lot = QStringLiteral("%1/%2").arg(padded(m_random.between(1, 120), 3),
                                                            padded(charged.year() % 100, 2));
            // Every extinguisher of a client shares this one order number and date.
            const int orderNumber = ++os;
            const QDate orderDate = charged.addDays(m_random.between(0, 20));
            for (int b = 0; b < buildingCount; ++b) {
                // Splits the count evenly, with the first buildings taking the remainder: 10
                // extinguishers over 3 buildings gives 4, 3 and 3.
                const int inBuilding = count / buildingCount + (b < count % buildingCount);
                // Num_Ordem restarts at 1 in each building.
                for (int order = 1; order <= inBuilding; ++order)
                    DEMO_TRY(writeExtinguisher(equip, history, historyChance, code,
                                               firstBuilding + b, order, charged, lot, orderNumber,
                                               orderDate));
            }
        }
        DEMO_TRY(equip.finish());
        DEMO_TRY(history.finish());
        counts.extinguishers = equip.written();
        counts.sealHistory = history.written();
        return {};
    }

    Result writeExtinguisher(BulkInsert &row, BulkInsert &history, double historyChance, int client,
                             int building, int order, const QDate &charged, const QString &lot,
                             int orderNumber, const QDate &orderDate)
    {
        const ExtinguisherType &type = randomType();
        const QString ordem = QString::number(order);
        row.set("Cod_CliFor", client);
        row.set("Cod_Predio", building);
        row.set("Num_Ordem", ordem);
        row.set("Cod_Marca", m_random.pick(brands).code);
        row.set("Cod_Tipo", type.code);
        // Wheeled types get model 2; the others get model 1 92 percent of the time, or else 3 to
        // 5.
        row.set("Cod_Modelo", type.wheeled ? 2 : m_random.chance(92) ? 1 : m_random.between(3, 5));
        if (m_random.chance(90))
            row.set("Cilindro", m_random.chance(20) ? QStringLiteral("E") + m_random.digits(6)
                                                    : m_random.digits(m_random.between(5, 8)));
        const QString location = u(m_random.pick(locations));
        row.set("Localizacao", m_random.chance(2) ? QLatin1Char('*') + location : location);

        // Draws 1 and 2 are REPROVADO (Situacao 2), 3 and 4 are ADQUIRIR (Situacao 3), 5 to 12 are
        // BOM, 13 to 15 are OBSTRUIDO, and the rest get no remark.
        const int condition = m_random.between(1, 100);
        if (condition <= 4) {
            // Condemned or to be bought anew: no charge, retest or seal.
            const bool failed = condition <= 2;
            row.set("Observacao", failed ? "REPROVADO" : "ADQUIRIR");
            row.set("Situacao", failed ? "2" : "3");
        } else {
            if (condition <= 12)
                row.set("Observacao", "BOM");
            else if (condition <= 15)
                row.set("Observacao", "OBSTRUIDO");
            const bool serviced = m_random.chance(95);
            // 5 percent of working extinguishers get no charge, lot or order data.
            if (serviced) {
                row.set("Dt_Carga", charged);
                row.set("DtVctCarga", charged.addYears(1));
                row.set("Num_Lote", lot);
                row.set("Num_OS", orderNumber);
                row.set("Data_OS", orderDate);
            }
            // Hydrostatic retests fall due every five years.
            row.set("Dt_Reteste", firstOfMonth(m_today.addMonths(m_random.between(-6, 59))));
            row.set("Situacao", "1");
            if (m_random.chance(60))
                row.set("Dt_Inspecao", m_random.dayBetween(m_today.addMonths(-6), m_today));
            // 96 percent are sealed. Only a sealed extinguisher can get a history row, and that
            // row draws its seal first, so the old seal is lower than the current one.
            if (m_random.chance(96)) {
                // Compares a draw from 0 to 1000000 against the chance scaled by a million.
                if (m_random.between(0, 1000000) < historyChance * 1000000) {
                    history.set("Cod_Clifor", client);
                    history.set("Cod_Predio", building);
                    history.set("Num_Ordem", ordem);
                    history.set("Inmetro", nextSeal());
                    history.set("DataFim", charged);
                    // History rows are numbered across the whole table, from 1 upwards.
                    history.set("Sequencia", history.written() + 1);
                    DEMO_TRY(history.add());
                }
                row.set("Inmetro", nextSeal());
            }
        }
        return row.add();
    }

    Result writeLooseCylinders(DemoCounts &counts)
    {
        // Cylinders of walk-in customers, named in the row itself and not by partner code, coded
        // from 1 to looseCylinders.
        BulkInsert row(m_db, QStringLiteral("ExDivers.db"));
        for (int code = 1; code <= m_sizes.looseCylinders; ++code) {
            const City &city = m_random.pick(cities);
            const ExtinguisherType &type = randomType();
            // Charged in the current month or up to 13 months back.
            const QDate charged = firstOfMonth(m_today.addMonths(-m_random.between(0, 13)));
            row.set("Codigo", code);
            row.set("Cliente", personName());
            row.set("Fone", QStringLiteral("(%1) %2").arg(u(city.ddd), mobile()));
            row.set("Cidade", city.name);
            // 60 percent record an earlier seal, drawn before the current one and so lower.
            if (m_random.chance(60))
                row.set("SeloAnt", nextSeal());
            row.set("Selo", nextSeal());
            row.set("Tipo", type.code);
            row.set("Cilindro", m_random.digits(m_random.between(5, 8)));
            row.set("Dt_Carga", charged);
            row.set("Dt_Reteste", firstOfMonth(m_today.addMonths(m_random.between(-6, 59))));
            row.set("DtVctCarga", charged.addYears(1));
            if (m_random.chance(20))
                row.set("Observacao", "CLIENTE RETIRA NO BALCÃO");
            row.set("Num_Lote", QStringLiteral("%1/%2").arg(padded(m_random.between(1, 120), 3),
                                                            padded(charged.year() % 100, 2)));
            // Order numbers start at 50001.
            row.set("Num_OS", 50000 + code);
            row.set("Data_OS", charged.addDays(m_random.between(0, 20)));
            DEMO_TRY(row.add());
        }
        DEMO_TRY(row.finish());
        counts.looseCylinders = row.written();
        return {};
    }

    store::Database &m_db;
    DemoSizes m_sizes;
    Random m_random;
    QDate m_today;
    // Each seal is drawn above this starting number.
    qint64 m_seal = 123400000;
    qint64 m_partnerSerial = 1000; // apart from the companies' own numbers
    // Filled by writePartners for company 1 only, in the order the codes are given out.
    QList<int> m_clients;          // codes of the first company's clients, in code order
};

#undef DEMO_TRY

} // namespace

// Runs the Generator inside one bulk transaction. A failure in generation or in the commit rolls
// back and returns that Result, and counts, when given, is filled only on success.
Result generateDemoData(store::Database &db, const DemoSizes &sizes, DemoCounts *counts)
{
    DemoCounts written;
    // If the bulk transaction cannot start, the error is returned with nothing to roll back.
    if (const Result r = db.beginBulk(); !r)
        return r;
    Generator generator(db, sizes);
    if (const Result r = generator.run(written); !r) {
        db.rollbackBulk();
        return r;
    }
    if (const Result r = db.commitBulk(); !r) {
        db.rollbackBulk();
        return r;
    }
    if (counts)
        *counts = written;
    return {};
}

} // namespace shell
