#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QQmlParserStatus>

namespace quarn {

class PublishController;
class RootScope;

// The option inputs of the vote card in the composer: 2 to 8 texts, seeded from the draft's
// "options" when first shown. Every text change and every removal writes the field; an added
// input is empty and writes nothing. Keys are positions among all inputs, blanks counted.
class VoteInlineEditorModel : public QAbstractListModel, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool canAdd READ canAdd NOTIFY countChanged)
  Q_PROPERTY(bool canRemove READ canRemove NOTIFY countChanged)
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
 public:
  static constexpr int kMin = 2;
  static constexpr int kMax = 8;
  enum Role { IdRole = Qt::UserRole + 1, TextRole, PlaceholderRole };

  explicit VoteInlineEditorModel(QObject* parent = nullptr);
  VoteInlineEditorModel(RootScope& scope, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  bool canAdd() const { return _inputs.size() < kMax; }
  bool canRemove() const { return _inputs.size() > kMin; }
  QStringList texts() const;

  Q_INVOKABLE void setText(int row, const QString& text);
  Q_INVOKABLE void _add();
  Q_INVOKABLE void _remove(int row);

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void countChanged();

 private:
  struct Input {
    int id;
    QString text;
  };
  void _attach(RootScope& scope);
  void _emit();

  PublishController* _publish = nullptr;
  QList<Input> _inputs;
  int _nextId = 0;
};

}  // namespace quarn
