#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>

namespace quarn {

class CosReadUrl;

// The signed form of one stored file's address, for views: starts from CosReadUrl::peek (so a
// recently signed picture shows at once) and follows CosReadUrl::resolve.
//   CosLink { id: link; address: file.url }   →   link.signedUrl, link.cacheKey, link.imageSource
class CosLink : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
  // "" while the address to load is not known.
  Q_PROPERTY(QString signedUrl READ signedUrl NOTIFY signedUrlChanged)
  Q_PROPERTY(QString cacheKey READ cacheKey NOTIFY addressChanged)
  // The source for an Image through the disk cache; empty while signedUrl is "".
  Q_PROPERTY(QUrl imageSource READ imageSource NOTIFY signedUrlChanged)
 public:
  explicit CosLink(QObject* parent = nullptr);

  QString address() const { return _address; }
  void setAddress(const QString& address);
  QString signedUrl() const { return _signed; }
  QString cacheKey() const { return _key; }
  QUrl imageSource() const;

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void addressChanged();
  void signedUrlChanged();

 private:
  CosReadUrl* _reader();
  void _setSigned(const QString& value);
  void _start();
  bool _complete = false;
  QString _address;
  QString _key;
  QString _signed;
  quint64 _epoch = 0;
};

}  // namespace quarn
