/*
 * Holds the shared-matter kinds in two tables: the texts, indexed by kind code, and the specs with
 * status, pickability and default deadline. A spec stores no text; its text methods look the words
 * up by code at each call. Both lookups fall back to kind 0, which keeps texts and spec in step
 * for an unknown code. A new kind therefore needs a row in each table.
 */
#include "matter_kind.h"

#include "l10n/app_localizations.h"

namespace quarn {

namespace {

struct KindTexts {
  const char16_t* name[2];
  const char16_t* shortName[2];
  const char16_t* joinVerb[2];
  const char16_t* contributeVerb[2];
  const char16_t* togetherWord[2];
};

// English, Chinese; by code (4 is the last row).
constexpr KindTexts kTexts[] = {
    {{u"Get it done together", u"一起完成"},
     {u"Get it done", u"完成"},
     {u"Lend a hand", u"我也来搭把手"},
     {u"Log progress", u"记一笔进展"},
     {u"working on it", u"在做"}},
    {{u"Keep it up together", u"一起坚持"},
     {u"Keep it up", u"坚持"},
     {u"I'm in too", u"我也来坚持"},
     {u"Log today", u"今天记一笔"},
     {u"keeping it up", u"坚持"}},
    {{u"Decide together", u"一起定"},
     {u"Decide", u"定"},
     {u"Vote", u"投一票"},
     {u"Change vote", u"改一票"},
     {u"deciding", u"定"}},
    {{u"Focus together", u"一起专注"},
     {u"Focus", u"专注"},
     {u"Focus too", u"我也来专注"},
     {u"Log this session", u"记这次专注"},
     {u"focusing", u"专注"}},
    {{u"Learn together", u"一起学习"},
     {u"Learn", u"学习"},
     {u"Learn too", u"我也来学"},
     {u"Log what you learned", u"记今天学了什么"},
     {u"learning", u"学"}},
};

// The reference to an array of exactly two makes the compiler refuse a pair of any other length.
QString pick(const char16_t* const (&pair)[2]) {
  return tr2(QString::fromUtf16(pair[0]), QString::fromUtf16(pair[1]));
}

// The 4 is the last index of kTexts and must grow with it; the range test keeps a code such as -1
// or 9 from indexing outside the table.
const KindTexts& textsOf(int code) {
  return kTexts[(code >= 0 && code <= 4) ? code : 0];
}

}  // namespace

QString MatterKindSpec::name() const {
  return pick(textsOf(code).name);
}
QString MatterKindSpec::shortName() const {
  return pick(textsOf(code).shortName);
}
QString MatterKindSpec::joinVerb() const {
  return pick(textsOf(code).joinVerb);
}
QString MatterKindSpec::contributeVerb() const {
  return pick(textsOf(code).contributeVerb);
}
QString MatterKindSpec::togetherWord() const {
  return pick(textsOf(code).togetherWord);
}

std::optional<QDateTime> MatterKindSpec::defaultDeadline(const QDateTime& now) const {
  if (!defaultDeadlineDays) return std::nullopt;
  // Days are added to the local date, so the hour of the start does not matter: kind 2, with 3
  // days, started on 10 May at 08:00 or at 23:50 ends on 13 May at 23:59:59.
  const QDate day = now.toLocalTime().date().addDays(*defaultDeadlineDays);
  return QDateTime(day, QTime(23, 59, 59), Qt::LocalTime);
}

// Kind 0 must stay first, because of() returns the first entry for an unknown code.
const QList<MatterKindSpec>& MatterKindRegistry::all() {
  static const QList<MatterKindSpec> kinds{
      {0, MatterStatus::progress, true, 7},
      {1, MatterStatus::streak, true, 21},
      {2, MatterStatus::vote, true, 3},
      {3, MatterStatus::presence, true, std::nullopt},
      {4, MatterStatus::streak, false, std::nullopt},
  };
  return kinds;
}

MatterKindSpec MatterKindRegistry::of(int code) {
  for (const MatterKindSpec& k : all())
    if (k.code == code) return k;
  return all().first();
}

// Leaves out kind 4, which of(4) still finds for a matter that carries it.
QList<MatterKindSpec> MatterKindRegistry::pickable() {
  QList<MatterKindSpec> out;
  for (const MatterKindSpec& k : all())
    if (k.pickable) out << k;
  return out;
}

QString matterKindName(int code) {
  return MatterKindRegistry::of(code).name();
}

}  // namespace quarn
