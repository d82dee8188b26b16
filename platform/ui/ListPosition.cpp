#include "platform/ui/ListPosition.h"

#include <algorithm>

namespace ui {

namespace {
// Enough keys to place the scroll bar's thumb to within a fraction of a
// percent; each one costs an index look-up when the sample is read.
constexpr int SampleSize = 256;
}  // namespace

QString ListPosition::orderAndFilter() const
{
    return table()->indexName() + '\n' + (table()->filtered() ? table()->filterText() : QString());
}

void ListPosition::tableChanged()
{
    if (!table()->active() || orderAndFilter() != m_sampledFor) m_sample.reset();
    if (!table()->active()) m_rowIdSpan.reset();
}

const db::KeySample& ListPosition::sample()
{
    if (!m_sample) {
        m_sample = m_reader->sampleKeys(SampleSize);
        m_sampledFor = orderAndFilter();
    }
    return *m_sample;
}

double ListPosition::fractionOf(const db::RowKey& key)
{
    const QList<db::RowKey>& keys = sample().keys;
    if (keys.isEmpty()) return 0;
    const auto before = [this](const db::RowKey& a, const db::RowKey& b) { return m_reader->compareKeys(a, b) < 0; };
    // A sampled key itself stands in the middle of its share. Keys end in
    // the rowid, so that at most one sampled key equals it.
    const auto at = std::lower_bound(keys.begin(), keys.end(), key, before);
    const qsizetype lower = at - keys.begin();
    const qsizetype upper = lower + (at != keys.end() && m_reader->compareKeys(*at, key) == 0 ? 1 : 0);
    return (lower + upper) / (2.0 * keys.size());
}

std::optional<db::RowKey> ListPosition::keyAt(double fraction)
{
    const QList<db::RowKey>& keys = sample().keys;
    if (keys.isEmpty()) return std::nullopt;
    const qsizetype i = std::clamp<qsizetype>(qsizetype(fraction * keys.size()), 0, keys.size() - 1);
    return keys.at(i);
}

qint64 ListPosition::rows()
{
    if (m_sample) return m_sample->rows;
    // Until the sample is read (when idle, or for the first estimate), the
    // rowid range stands in: exact for a table nobody deleted from, more than
    // the rows that pass a filter.
    if (!m_rowIdSpan) {
        const auto [low, high] = m_reader->rowIdRange();
        m_rowIdSpan = std::max<qint64>(0, high - low + 1);
    }
    return *m_rowIdSpan;
}

}  // namespace ui
