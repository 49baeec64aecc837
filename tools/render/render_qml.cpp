// quarn-render: draws one QML file of the client offscreen and saves it as PNG, so a screen can be
// looked at without starting the whole client.
//
//   quarn-render FILE.qml OUT.png [--lang en|zh] [--size 508x438] [--wait MS]
//
// The file may `import Quarn`; it runs over a root scope of the real platform seams (set
// QUARN_SERVICE_URL to reach a running stand-in service, HOME to keep the real one untouched).
// A root object that is an Item is shown in a window of --size; a Window is grabbed as it is.
#include "app/resource_image_provider.h"
#include "core/state/root_scope.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "shared/theme/app_theme.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QCommandLineParser>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

Q_IMPORT_QML_PLUGIN(QuarnPlugin)
Q_IMPORT_QML_PLUGIN(QuarnBridgePlugin)

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quarn"));
  QApplication::setOrganizationName(QStringLiteral("Quarn"));
  QQuickStyle::setStyle(QStringLiteral("Basic"));

  QCommandLineParser args;
  args.addPositionalArgument(QStringLiteral("file"), QStringLiteral("QML file to draw"));
  args.addPositionalArgument(QStringLiteral("out"), QStringLiteral("PNG to write"));
  args.addOption(
      {QStringLiteral("lang"), QStringLiteral("en or zh"), QStringLiteral("lang"), QStringLiteral("en")});
  args.addOption(
      {QStringLiteral("size"), QStringLiteral("WxH"), QStringLiteral("size"), QStringLiteral("508x438")});
  args.addOption({QStringLiteral("wait"), QStringLiteral("ms before the grab"), QStringLiteral("ms"),
                  QStringLiteral("300")});
  args.addHelpOption();
  args.process(app);
  if (args.positionalArguments().size() != 2) args.showHelp(2);
  const QString file = args.positionalArguments().at(0);
  const QString out = args.positionalArguments().at(1);
  const QStringList wh = args.value(QStringLiteral("size")).split(u'x');
  const QSize size(wh.value(0).toInt(), wh.value(1).toInt());

  quarn::setGlobalL10n(quarn::lookupAppLocalizations(args.value(QStringLiteral("lang"))));
  quarn::L10nBridge::instance()->refresh();

  quarn::RootScope scope(quarn::Platform::system());
  quarn::installTextFamily();
  QQmlEngine engine;
  scope.attach(&engine);
  engine.addImportPath(QStringLiteral("qrc:/"));
  quarn::installImageProviders(engine, scope);
  QQmlComponent component(&engine, QUrl::fromLocalFile(file));
  QObject* root = component.create();
  if (!root) {
    qCritical().noquote() << component.errorString();
    return 1;
  }
  QQuickWindow* window = qobject_cast<QQuickWindow*>(root);
  std::unique_ptr<QQuickWindow> own;
  if (!window) {
    auto* item = qobject_cast<QQuickItem*>(root);
    if (!item) {
      qCritical("the root object is neither an Item nor a Window");
      return 1;
    }
    own = std::make_unique<QQuickWindow>();
    own->resize(size);
    item->setParentItem(own->contentItem());
    item->setSize(size);
    window = own.get();
  }
  window->show();
  int code = 0;
  QTimer::singleShot(args.value(QStringLiteral("wait")).toInt(), &app, [&] {
    const QImage image = window->grabWindow();
    if (image.isNull() || !image.save(out)) {
      qCritical().noquote() << "could not write" << out;
      code = 1;
    }
    app.exit(code);
  });
  app.exec();
  delete root;
  return code;
}
