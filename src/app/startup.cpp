#include "app/startup.h"

#include "backup/copiaseguranca.h"
#include "extinguisher/extinguisherscreens.h"
#include "partners/data/dmclifor.h"
#include "partners/registry/partnerscreens.h"
#include "printing/printingscreens.h"
#include "sales/dmmovped.h"
#include "services/municipio.h"
#include "shell/cadfilial.h"
#include "shell/demodata.h"
#include "shell/dmfilial.h"
#include "shell/formsenha.h"
#include "shell/menuextintor.h"
#include "shell/menufilial.h"
#include "shell/shellscreens.h"
#include "store/catalog.h"
#include "store/buildinfo.h"
#include "store/database.h"
#include "store/localsql.h"
#include "store/query.h"
#include "store/table.h"
#include "ui/windowconventions.h"
#include "ui/windoworder.h"
#include "workshop/ordensservico.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QSettings>

namespace app {

namespace {

// The demo company's logo, drawn rather than shipped as a file.
QByteArray demoLogo()
{
    QImage image(240, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 30, 30));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRect(20, 25, 40, 80), 10, 10);
    painter.drawRect(QRect(32, 10, 16, 18));
    painter.setPen(QColor(40, 40, 40));
    QFont font(QStringLiteral("Liberation Sans"), 22, QFont::Bold);
    painter.setFont(font);
    painter.drawText(QRect(75, 20, 160, 80), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Fogo\nSeguro"));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

store::Result setCompanyLogo(const QByteArray &logo)
{
    store::Table filial(QStringLiteral("NORVAK"), QStringLiteral("Filial.DB"));
    if (const store::Result r = filial.open(); !r)
        return r;
    if (filial.isEmpty())
        return {};
    if (const store::Result r = filial.edit(); !r)
        return r;
    if (const store::Result r = filial.field(QStringLiteral("Logomarca")).setValue(logo); !r)
        return r;
    return filial.post();
}

store::Result registerCompany(const QString &dataDirectory)
{
    store::Table filial(QStringLiteral("NORVAK"), QStringLiteral("Filial.DB"));
    if (const store::Result r = filial.open(); !r)
        return r;
    store::Table empresas(store::Databases::makerFolder(), QStringLiteral("empresa.DB"));
    if (const store::Result r = empresas.open(); !r)
        return r;
    if (const store::Result r = empresas.append(); !r)
        return r;
    empresas.field(QStringLiteral("Codigo")).setAsInteger(1).ok();
    empresas.field(QStringLiteral("Nome"))
        .setAsString(filial.field(QStringLiteral("Nome")).asString())
        .ok();
    // The register names data directories by their folder under the maker folder.
    empresas.field(QStringLiteral("Diretorio")).setAsString(QDir(dataDirectory).dirName()).ok();
    return empresas.post();
}

// Whether the data directory already keeps data of any kind: a client without a company is
// still the user's, and the demo's rows would mix with it or collide with its keys. One
// statement asks every table at once.
store::Result holdsData(store::Database &db, bool &holds)
{
    QStringList probes;
    for (const store::TableDef &table : store::dataTables()) {
        // Rows a table is created with (the ring colours) are the program's, not the user's.
        if (!table.initialRows.isEmpty())
            continue;
        probes.append(QStringLiteral("EXISTS (SELECT 1 FROM %1)")
                          .arg(store::sqlIdentifier(table.name, db.dialect())));
    }
    store::RowSet rows;
    if (const store::Result r = db.selectNative(
            QStringLiteral("SELECT 1 WHERE ") + probes.join(QStringLiteral(" OR ")), {}, {}, rows);
        !r)
        return r;
    holds = !rows.rows.empty();
    return {};
}

} // namespace

store::Result prepareFirstRun()
{
    const QString ini = store::Databases::configFilePath();
    if (QFile::exists(ini))
        return {};
    const QDir maker(store::Databases::makerFolder());
    const QString data = maker.filePath(QStringLiteral("dados"));
    if (!QDir().mkpath(data))
        return store::Result::failure(QStringLiteral("Não foi possível criar a pasta %1.")
                                          .arg(QDir::toNativeSeparators(data)));
    store::Database *db = nullptr;
    store::DataLocation location;
    location.directory = data;
    store::Databases::setAliasLocation(location);
    store::Result r = store::Databases::open(QStringLiteral("NORVAK"), &db);
    bool existing = false;
    if (r)
        r = holdsData(*db, existing);
    // Without its configuration the installation is found again where it was.
    if (r && !existing)
        r = shell::generateDemoData(*db, shell::DemoSizes{});
    if (r && !existing)
        r = setCompanyLogo(demoLogo());
    if (r && !existing)
        r = registerCompany(data);
    store::Databases::closeAll();
    store::Databases::clearAliasLocation();
    if (!r)
        return r;
    // Written last: a run that failed half-way starts over next time.
    QSettings settings(ini, QSettings::IniFormat);
    settings.beginGroup(store::Databases::aliasName());
    settings.setValue(QStringLiteral("Driver"), QStringLiteral("sqlite"));
    settings.setValue(QStringLiteral("Directory"), data);
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError
               ? store::Result()
               : store::Result::failure(QStringLiteral("Não foi possível gravar %1.").arg(ini));
}

void setApplicationIdentity()
{
    QApplication::setApplicationName(QStringLiteral("Sistema de Controle de Extintores"));
    QApplication::setApplicationVersion(store::programVersion());
    QGuiApplication::setDesktopFileName(QStringLiteral("br.com.extintor.Extintor"));
    // A title bar and a task switcher show a window's icon small; the larger drawings serve the
    // desktop's menu from the installed icon theme, and reading them here would cost the start
    // as much as building the first window.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/extintor-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    ui::installWindowConventions();
}

void registerScreens()
{
    shell::registerShellScreens();
    shell::setPesquisaMunicipio(&services::PesquisaMunicipio);
    printing::registerPrintingScreens();
    extinguisher::registerExtinguisherScreens();
    workshop::registerWorkshopScreens();
    partners::registerPartnerScreens();
    backup::registerBackupScreens();
}

store::Result StartUp::openData()
{
    store::Database *db = nullptr;
    return store::Databases::open(QStringLiteral("NORVAK"), &db);
}

struct StartUp::Objects
{
    std::unique_ptr<shell::TMenuFilial> menuFilial;
    std::unique_ptr<shell::TfoMenuExtintor> menuExtintor;
    std::unique_ptr<partners::TDMClifor> dmClifor;
    std::unique_ptr<shell::TDMFilial> dmFilial;
    std::unique_ptr<sales::TDMMovPed> dmMovPed;
};

StartUp::StartUp() : m_objects(std::make_unique<Objects>())
{
    ui::trackWindowOrder(); // leaving the program closes the windows in that order
    ui::installWindowConventions();
    Objects &o = *m_objects;
    o.menuFilial = std::make_unique<shell::TMenuFilial>();
    shell::MenuFilial = o.menuFilial.get();
    o.menuExtintor = std::make_unique<shell::TfoMenuExtintor>();
    shell::foMenuExtintor = o.menuExtintor.get();
    o.dmClifor = std::make_unique<partners::TDMClifor>();
    partners::DMClifor = o.dmClifor.get();
    o.dmFilial = std::make_unique<shell::TDMFilial>();
    shell::DMFilial = o.dmFilial.get();
    // Windows made in advance; they stay hidden until used and are released when closed.
    printing::foTipoImpr = new printing::TfoTipoImpr;
    partners::LimiteCodigo = new partners::TLimiteCodigo;
    shell::FormSenha = new shell::TFormSenha;
    extinguisher::FoCadTipo = new extinguisher::TFoCadTipo;
    extinguisher::foAlteraNumOrdem = new extinguisher::TfoAlteraNumOrdem;
    partners::foPesquisaCliFor = new partners::TfoPesquisaCliFor;
    o.dmMovPed = std::make_unique<sales::TDMMovPed>();
    sales::DMMovPed = o.dmMovPed.get();
    partners::foConfirmaCaptcha = new partners::TfoConfirmaCaptcha;
    partners::foAtualizaCodMunicipio = new partners::TfoAtualizaCodMunicipio;
}

StartUp::~StartUp()
{
    // Screens still alive (hidden or open) go first, then the menu, the modules and the
    // main window.
    // Guarded: deleting one window may delete another that it owns.
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets())
        windows.append(window);
    for (const QPointer<QWidget> &window : std::as_const(windows)) {
        if (window && window != m_objects->menuFilial.get() &&
            window != m_objects->menuExtintor.get() && window->testAttribute(Qt::WA_DeleteOnClose))
            delete window.data();
    }
    delete shell::FormSenha.data(); // kept for the whole run, not released on close
    m_objects->dmMovPed.reset();
    m_objects->dmFilial.reset();
    m_objects->dmClifor.reset();
    m_objects->menuExtintor.reset();
    m_objects->menuFilial.reset();
}

} // namespace app
