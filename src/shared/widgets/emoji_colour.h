#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QPointer>
#include <QQuickTextDocument>
#include <QString>
#include <QSyntaxHighlighter>

namespace quarn {

// Where emoji sit in a text: [start, length) of each grapheme cluster drawn as an emoji (one
// with an emoji presentation by default, or asked for with U+FE0F or a keycap).
QList<std::pair<int, int>> emojiRuns(const QString& text);

// Draws the emoji of a plain-text TextEdit or TextArea in the colour emoji font. Qt 6.4 takes each
// character from the first face of the text's family that has it, and the Latin face of Linux
// desktops (DejaVu Sans) has monochrome faces for many emoji; only a per-run format reaches the
// colour font. With `lineHeight` above 0, every paragraph also gets that proportional line height
// (what Text.lineHeight does for a Text).
//   TextEdit { id: body; EmojiColour { document: body.textDocument } }
class EmojiColour : public QSyntaxHighlighter {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickTextDocument* document READ quickDocument WRITE setQuickDocument NOTIFY documentChanged)
  Q_PROPERTY(qreal lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)
 public:
  explicit EmojiColour(QObject* parent = nullptr);

  QQuickTextDocument* quickDocument() const { return _quick; }
  void setQuickDocument(QQuickTextDocument* document);
  qreal lineHeight() const { return _lineHeight; }
  void setLineHeight(qreal height);

  static QString emojiFamily();

 Q_SIGNALS:
  void documentChanged();
  void lineHeightChanged();

 protected:
  void highlightBlock(const QString& text) override;

 private:
  void _applyLineHeight();

  QPointer<QQuickTextDocument> _quick;
  qreal _lineHeight = 0;
  bool _formatting = false;
};

}  // namespace quarn
