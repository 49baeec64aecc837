#pragma once

#include "shared/util/json_reader.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

// One session of a footprint card as the card reads it.
struct AiFootprintSession {
  QString project;
  QString title;
  int activeMin = 0;
  QStringList files;
  QStringList commits;

  // One session per object of a list; other items skipped; anything else gives none.
  static QList<AiFootprintSession> parseList(const Json& value);
  static AiFootprintSession fromJson(const Json& object);
  // A list's items by their text form, empty texts dropped; anything else gives none.
  static QStringList _strList(const Json& value);
};

// The running total of one project while the card is built.
struct ProjectRoll {
  QString project;
  QStringList commits;  // distinct, first-seen order
  QStringList files;
  QStringList titles;  // distinct, non-empty
  int minutes = 0;

  void add(const AiFootprintSession& session);
  // The base names of the files (after the last "/", then after the last backslash).
  QStringList fileNames() const;
};

// The footprint card, ready to show, in the language in force when built.
struct AiFootprintCard {
  struct Block {
    QString project;    // "" → no name line
    QString duration;   // "1h 6m"
    QStringList lines;  // "· " + commit subject, or "· " + title when there are no commits
    bool commitLines = false;
    QString filesLine;  // "" when the project touched no files
    bool operator==(const Block&) const = default;
  };
  bool empty = true;  // no session objects: the view takes no space
  QString header;
  QList<Block> blocks;
  QString footer;  // "" when there are no commits

  static AiFootprintCard build(const Json& data);
  // Below 60: "25m" / "25 分"; else "1h 6m" / "1 小时 6 分".
  static QString _duration(int minutes);
  // The base names joined by " · "; from 4 files on, the first three and " and N files".
  static QString _filesLine(const ProjectRoll& roll);
};

}  // namespace quarn
