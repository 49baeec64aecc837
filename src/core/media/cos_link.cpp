/*
 * Gives QML a signed address in two steps: what the reader has at hand, then the resolved one when
 * it arrives. _start() runs both once the component is complete and again on later address
 * changes. Its epoch ties each answer to the run that asked for it.
 */
#include "core/media/cos_link.h"

#include "core/media/cache_image_provider.h"
#include "core/media/cos_read_url.h"
#include "core/state/root_scope.h"

#include <QPointer>
#include <QQmlEngine>

#include <functional>

namespace quarn {

namespace {

QCoro::Task<void> follow(CosReadUrl* reader, QPointer<CosLink> link, QString address, quint64 epoch,
                         std::function<void(CosLink*, quint64, const QString&)> apply) {
  const QString resolved = co_await reader->resolve(address);
  if (link) apply(link, epoch, resolved);
}

}  // namespace

CosLink::CosLink(QObject* parent) : QObject(parent) {}

CosReadUrl* CosLink::_reader() {
  RootScope* scope = RootScope::of(qmlEngine(this));
  return scope ? &cosReadUrlProvider(*scope) : nullptr;
}

QUrl CosLink::imageSource() const {
  return _signed.isEmpty() ? QUrl() : CacheImageProvider::sourceFor(_signed, _key);
}

void CosLink::_setSigned(const QString& value) {
  if (_signed == value) return;
  _signed = value;
  Q_EMIT signedUrlChanged();
}

void CosLink::setAddress(const QString& address) {
  if (address == _address) return;
  _address = address;
  // Set before addressChanged, which also announces cacheKey.
  _key = address.isEmpty() ? QString() : CosReadUrl::cacheKeyOf(address);
  Q_EMIT addressChanged();
  if (_complete) _start();
}

void CosLink::componentComplete() {
  _complete = true;
  _start();
}

void CosLink::_start() {
  const QString address = _address;
  // If A starts as epoch 4 and B as 5, A's late answer still carries 4 and is dropped.
  const quint64 epoch = ++_epoch;
  CosReadUrl* reader = _reader();
  if (!reader || address.isEmpty()) {
    // Without a reader the address is passed on unsigned.
    _setSigned(address);
    return;
  }
  _setSigned(reader->peek(address).value_or(QString()));
  follow(reader, this, address, epoch, [](CosLink* link, quint64 started, const QString& resolved) {
    if (link->_epoch == started) link->_setSigned(resolved);
  });
}

}  // namespace quarn
