#include "file_picker.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>

#include <qcoro/qcorosignal.h>

namespace quarn {

namespace {

// The window of the screen that asks: the item's own, else the window that has the focus.
QWindow* windowOf(QObject* context) {
  for (QObject* o = context; o; o = o->parent()) {
    if (auto* item = qobject_cast<QQuickItem*>(o); item && item->window()) return item->window();
    if (auto* window = qobject_cast<QWindow*>(o)) return window;
  }
  return QGuiApplication::focusWindow();
}

}  // namespace

QStringList caseBlindPatterns(const QStringList& extensions) {
  QStringList patterns;
  for (const QString& e : extensions) {
#ifdef Q_OS_WIN
    patterns << QStringLiteral("*.") + e;
#else
    QString p = QStringLiteral("*.");
    for (const QChar c : e) {
      if (c.isLetter() && c.toLower() != c.toUpper())
        p += u'[' + QString(c.toLower()) + QString(c.toUpper()) + u']';
      else
        p += c;
    }
    patterns << p;
#endif
  }
  return patterns;
}

QCoro::Task<std::optional<QStringList>> SystemFilePicker::open(QObject* context, QString title,
                                                               QStringList extensions, bool several) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw FilePickerError("the file dialog needs a QApplication");
  QPointer<QWindow> owner = windowOf(context);
  // No parent widget: the frameless window is a Quick window, and the dialog is a window of its own.
  QPointer<QFileDialog> dialog = new QFileDialog(nullptr, title);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog->setNameFilter(title + QStringLiteral(" (") + caseBlindPatterns(extensions).join(u' ') + u')');
  // The case-blind patterns are long: the filter shows by its title.
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  dialog->setDirectory(QDir(pictures).exists() ? pictures : QDir::homePath());
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->winId();
  // Stacked above the client's window (also when that one stays on top), native dialogs included.
  if (owner && dialog->windowHandle()) dialog->windowHandle()->setTransientParent(owner);
  dialog->show();
  if (!dialog->isVisible()) {
    delete dialog.data();
    throw FilePickerError("the file dialog did not show");
  }
  const int result = co_await qCoro(dialog.data(), &QDialog::finished);
  if (!dialog) co_return std::nullopt;
  const QList<QUrl> urls = dialog->selectedUrls();
  dialog->deleteLater();
  if (result != QDialog::Accepted) co_return std::nullopt;
  QStringList paths;
  for (const QUrl& u : urls) paths << (u.isLocalFile() ? u.toLocalFile() : QString());
  co_return paths;
}

}  // namespace quarn
