#include "services/copiaempresa.h"

#include "services/selecaomultipla.h"
#include "services/texto.h"
#include "store/database.h"
#include "store/prompt.h"
#include "store/query.h"
#include "store/saveroutines.h"
#include "store/table.h"

#include <QLineEdit>

#include <memory>

namespace services {

namespace {

QString &destinoLembrado()
{
    static QString codigo;
    return codigo;
}

void escolheDestino(QWidget *owner)
{
    // The lookup answers into a text field, which the user never sees here.
    auto field = std::make_unique<QLineEdit>(owner);
    field->hide();
    field->setText(destinoLembrado());
    AbreSelecaoMultipla(
        store::Databases::makerFolder(),
        QStringLiteral(" SELECT Codigo as Codigo, Nome as Descricao FROM \"Empresa.DB\" Empresa "),
        {}, {}, QStringLiteral("Codigo"), QStringLiteral("Nome"), QStringLiteral("Codigo"), {},
        field.get(), 1);
    destinoLembrado() = field->text().trimmed();
}

// The data directory the register gives the company; empty when it is not registered.
store::Result diretorioDaEmpresa(const QString &codigo, QString &diretorio)
{
    bool numero = false;
    const int valor = codigo.toInt(&numero);
    if (!numero)
        return {};
    store::Query registro(store::Databases::makerFolder());
    registro.addSql(QStringLiteral(" Select * from empresa.db"));
    registro.addSql(QStringLiteral(" Where codigo = :P-CODIGO"));
    registro.setParam(QStringLiteral("P-CODIGO"), valor);
    if (const store::Result r = registro.open(); !r)
        return r;
    registro.first();
    if (!registro.isEmpty())
        diretorio = registro.field(QStringLiteral("Diretorio")).asString();
    return {};
}

// The row's key: which fields, their values read from the text forms the caller shows, and
// the query condition they make, every value bound.
struct Chave
{
    QStringList campos;
    QVariantList valores;  // canonical values; null for a blank field
    QStringList condicoes; // " and Campo = :K0", " and Campo is null"
    QVariantMap parametros;
    int autoNumerado = -1; // position of an auto-numbered key field, or -1
};

store::Result leChave(const store::TableDef &def, const QString &camposChave,
                      const QString &valoresChave, Chave &out)
{
    const QStringList campos = SeparaTexto(camposChave, QStringLiteral("|"), false);
    const QStringList textos = SeparaTexto(valoresChave, QStringLiteral("|"), true);
    if (campos.isEmpty() || campos.size() != textos.size())
        return store::Result::failure(
            QStringLiteral("A chave do registro a copiar não confere com os seus campos (%1).")
                .arg(camposChave));
    // The values are read as the fields' own text forms, as the screens show them.
    QList<store::FieldDef> defs;
    for (const QString &campo : campos) {
        const store::FieldDef *fieldDef = def.field(campo.trimmed());
        if (!fieldDef)
            return store::Result::failure(
                QStringLiteral("O campo %1 não existe na tabela %2.").arg(campo, def.name));
        defs.append(*fieldDef);
    }
    store::MemTable valores;
    valores.setFieldDefs(defs);
    if (const store::Result r = valores.open(); !r)
        return r;
    if (const store::Result r = valores.append(); !r)
        return r;
    for (int i = 0; i < defs.size(); ++i) {
        const store::FieldDef &campo = defs.at(i);
        if (const store::Result r = valores.field(i).setAsString(textos.at(i)); !r)
            return store::Result::failure(QStringLiteral("Valor inválido (%1) para o campo %2: %3")
                                              .arg(textos.at(i), campo.name, r.message()));
        const QVariant valor = valores.field(i).value();
        const QString parametro = QStringLiteral("K%1").arg(i);
        out.campos.append(campo.name);
        out.valores.append(valor);
        if (campo.type == store::FieldType::AutoInc)
            out.autoNumerado = i;
        if (valor.isNull()) {
            out.condicoes.append(QStringLiteral(" and %1 is null").arg(campo.name));
        } else {
            out.condicoes.append(QStringLiteral(" and %1 = :%2").arg(campo.name, parametro));
            out.parametros.insert(parametro, valor);
        }
    }
    return {};
}

// The rows of the table with the key in a database; the auto-numbered field only when asked.
store::Result procura(const QString &database, const QString &tabela, const Chave &chave,
                      bool comAutoNumerado, store::Query &query)
{
    query.setDatabaseName(database);
    query.clearSql();
    query.addSql(QStringLiteral(" Select *from \"%1\"").arg(tabela));
    query.addSql(QStringLiteral(" Where 0=0"));
    for (int i = 0; i < chave.condicoes.size(); ++i) {
        if (i != chave.autoNumerado || comAutoNumerado)
            query.addSql(chave.condicoes.at(i));
    }
    for (auto it = chave.parametros.begin(); it != chave.parametros.end(); ++it)
        query.setParam(it.key(), it.value());
    if (const store::Result r = query.open(); !r)
        return r;
    query.first();
    return {};
}

// Every field of the source row into the field of the same name, where the destination has
// one and numbers it not itself.
store::Result copiaCampos(store::Query &origem, store::Table &destino)
{
    for (int i = 0; i < origem.fieldCount(); ++i) {
        store::Field campo = destino.field(origem.fieldDefs().at(i).name);
        if (!campo.isValid() || campo.type() == store::FieldType::AutoInc)
            continue;
        if (const store::Result r = campo.setValue(origem.field(i).value()); !r)
            return r;
    }
    return {};
}

bool grava(store::Query &origem, store::Table &destino)
{
    if (const store::Result r = copiaCampos(origem, destino); !r) {
        destino.cancel();
        return prompt::succeeded(r);
    }
    if (GravaRegistro(destino))
        return true;
    destino.cancel(); // nothing is left half-written in the other company's table
    return false;
}

} // namespace

bool CopiaParaEmpresa(QWidget *owner, const QString &camposChave, const QString &valoresChave,
                      const QString &tabela, bool esquece, bool pergunta)
{
    if (esquece)
        destinoLembrado().clear();
    if (destinoLembrado().isEmpty() || pergunta)
        escolheDestino(owner);
    if (destinoLembrado().isEmpty()) {
        prompt::ask({prompt::Kind::Information,
                     {},
                     QStringLiteral("Você deve selecionar ao menos um registro !"),
                     prompt::Ok | prompt::Cancel});
        return false;
    }
    QString diretorio;
    if (!prompt::succeeded(diretorioDaEmpresa(destinoLembrado(), diretorio)))
        return false;
    if (diretorio.trimmed().isEmpty()) {
        prompt::error(QStringLiteral("Erro ao selecionar empresa de destino!!!"));
        return false;
    }
    store::Database *propria = nullptr;
    store::Database *outra = nullptr;
    if (!prompt::succeeded(store::Databases::open(store::Databases::aliasName(), &propria)) ||
        !prompt::succeeded(store::Databases::openCompany(diretorio, &outra)))
        return false;
    if (outra == propria) {
        prompt::warning(QStringLiteral("A empresa de destino é a própria empresa em uso: escolha "
                                       "outra empresa para copiar o registro."));
        return false;
    }

    store::TableDef def;
    Chave chave;
    if (!prompt::succeeded(propria->tableDefinition(tabela, def)) ||
        !prompt::succeeded(leChave(def, camposChave, valoresChave, chave)))
        return false;
    // The source row is the one of the whole key; an auto-numbered field identifies it here
    // but means nothing in the other company's table.
    store::Query origem;
    if (!prompt::succeeded(procura(propria->name(), tabela, chave, true, origem)))
        return false;
    if (origem.isEmpty()) {
        prompt::warning(QStringLiteral("O registro a copiar não foi encontrado."));
        return false;
    }
    bool existe = false;
    if (chave.autoNumerado < 0) {
        store::Query lado;
        if (!prompt::succeeded(procura(outra->name(), tabela, chave, false, lado)))
            return false;
        existe = !lado.isEmpty();
    }

    store::Table destino(outra->name(), tabela);
    if (!prompt::succeeded(destino.open()))
        return false;
    if (!existe) {
        if (!prompt::succeeded(destino.append()))
            return false;
        return grava(origem, destino);
    }
    if (!prompt::yesNo(
            QStringLiteral("O registro ja existe na base de destino. Deseja atualizar?")))
        return false;
    if (!destino.locate(chave.campos.join(QLatin1Char(';')), chave.valores)) {
        prompt::error(QStringLiteral("O registro de destino não foi encontrado."));
        return false;
    }
    if (!EditaRegistro(destino))
        return false;
    return grava(origem, destino);
}

} // namespace services
