/*
 * Supplies the configurations of the four lookup screens. Each constructor passes its static
 * configuration() to LookupRegistry, which builds the whole screen from it. Buildings and models
 * compute their codes, so their only edit field is the description; brands and types let the user
 * type the code in the first editor.
 */
#include "extinguisher/lookupscreens.h"

namespace extinguisher {

namespace {

// Converts the UTF-8 literals, so captions and questions with accented letters such as ç and ã
// keep them.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Grid widths shared by the screens that have a code column and a description column.
constexpr int codeWidth = 70;
constexpr int nameWidth = 320;

} // namespace

LookupRegistryConfig TFoCadPredio::configuration()
{
    LookupRegistryConfig c;
    c.tableName = s("EXPREDIO.db");
    c.tableComponent = s("TPredio");
    c.codeField = s("Cod_Predio");
    c.computedCode = true;
    // With a computed code, the registry adds a locked EdCodigo editor above this description
    // editor, so both Incluir and Alterar focus the description.
    c.columns = {{s("Cod_Predio"), s("Codigo"), codeWidth}, {s("Descricao"), {}, nameWidth}};
    c.editFields = {{s("Descrição"), s("DbEdDescricao"), s("Descricao")}};
    c.includeFocus = s("DbEdDescricao");
    c.alterFocus = s("DbEdDescricao");
    c.deleteQuestion = s("Confirma eliminação deste predio ?");
    return c;
}

TFoCadPredio::TFoCadPredio(QWidget *parent)
    : LookupRegistry(s("FoCadPredio"), s("Cadastro de Predios"), configuration(), parent)
{}

LookupRegistryConfig TFoCadMarca::configuration()
{
    LookupRegistryConfig c;
    c.tableName = s("EXMARCA.db");
    c.tableComponent = s("TMarca");
    c.codeField = s("Cod_Marca");
    c.columns = {{s("Cod_Marca"), s("Codigo"), codeWidth},
                 {s("Descricao"), s("Descrição"), nameWidth}};
    c.editFields = {{s("Codigo"), s("DBEdit1"), s("Cod_Marca")},
                    {s("Nome"), s("DbEdDescricao"), s("Descricao")}};
    // Incluir starts at the code editor DBEdit1 because a new brand needs its code typed; Alterar
    // starts at the name because a saved code is locked.
    c.includeFocus = s("DBEdit1");
    c.alterFocus = s("DbEdDescricao");
    c.deleteQuestion = s("Confirma eliminação desta marca ?");
    return c;
}

TFoCadMarca::TFoCadMarca(QWidget *parent)
    : LookupRegistry(s("FoCadMarca"), s("Cadastro de Marcas"), configuration(), parent)
{}

LookupRegistryConfig TFoCadModelo::configuration()
{
    LookupRegistryConfig c;
    c.tableName = s("EXMODELO.db");
    c.tableComponent = s("TModelo");
    c.codeField = s("Cod_Modelo");
    c.computedCode = true;
    c.columns = {{s("Cod_Modelo"), s("Codigo"), codeWidth}, {s("Descricao"), {}, nameWidth}};
    c.editFields = {{s("Descrição"), s("DbEdDescricao"), s("Descricao")}};
    c.includeFocus = s("DbEdDescricao");
    c.alterFocus = s("DbEdDescricao");
    c.deleteQuestion = s("Confirma eliminação deste modelo ?");
    return c;
}

TFoCadModelo::TFoCadModelo(QWidget *parent)
    : LookupRegistry(s("FoCadModelo"), s("Cadastro de Modelos"), configuration(), parent)
{}

LookupRegistryConfig TFoCadTipo::configuration()
{
    LookupRegistryConfig c;
    c.tableName = s("EXTIPO.db");
    c.tableComponent = s("TTipo");
    c.codeField = s("Cod_Tipo");
    // The grid's total width of 70 + 90 + 220 + 90 + 240 = 710 makes the screen 770 wide, and its
    // five editors make it 560 high.
    c.columns = {{s("Cod_Tipo"), s("Codigo"), codeWidth},
                 {s("Abrev"), s("Abreviatura"), 90},
                 {s("Descricao"), {}, 220},
                 {s("Capacidade"), {}, 90},
                 {s("Observacao"), s("Observação"), 240}};
    c.editFields = {{s("Codigo"), s("DBEdit1"), s("Cod_Tipo")},
                    {s("Abrev"), s("DbEdAbrev"), s("Abrev")},
                    {s("Descrição"), s("DBEdit2"), s("Descricao")},
                    {s("Capacidade"), s("DBEdit3"), s("Capacidade")},
                    {s("Observação"), s("DBEdit4"), s("Observacao")}};
    c.includeFocus = s("DBEdit1");
    // Alterar skips the locked code editor and starts at the abbreviation.
    c.alterFocus = s("DbEdAbrev");
    c.deleteQuestion = s("Confirma eliminação deste tipo ?");
    return c;
}

TFoCadTipo::TFoCadTipo(QWidget *parent)
    : LookupRegistry(s("FoCadTipo"), s("Cadastro de Tipos"), configuration(), parent)
{}

} // namespace extinguisher
