// The records list and the view: records the view test refuses are set aside, each remembered
// before the view record it preceded, so that the list keeps its order when they show again.
#include "data/DataSet.h"
#include "data/DataSource.h"

#include <QHash>
#include <algorithm>
#include <utility>

std::vector<DataSet::ListPlace> DataSet::listOrder() const
{
    QHash<Bookmark, QList<int>> before;
    for (size_t i = 0; i < m_setAside.size(); ++i)
        before[m_setAside[i].before].append(int(i));
    std::vector<ListPlace> order;
    order.reserve(m_records.size() + m_setAside.size());
    std::vector<bool> placed(m_setAside.size(), false);
    const auto placeBefore = [&](Bookmark id) {
        const auto it = before.constFind(id);
        if (it == before.cend())
            return;
        for (int i : *it) {
            order.push_back({true, i});
            placed[size_t(i)] = true;
        }
    };
    for (size_t r = 0; r < m_records.size(); ++r) {
        placeBefore(m_records[r].id);
        order.push_back({false, int(r)});
    }
    placeBefore(0);
    // A record whose neighbour went some way not followed here still belongs to the list.
    for (size_t i = 0; i < placed.size(); ++i)
        if (!placed[i])
            order.push_back({true, int(i)});
    return order;
}

std::vector<const std::vector<Value>*> DataSet::recordsList() const
{
    std::vector<const std::vector<Value>*> list;
    const std::vector<ListPlace> order = listOrder();
    list.reserve(order.size());
    for (const ListPlace& p : order)
        list.push_back(
            p.setAside ? &m_setAside[size_t(p.index)].record.values : &m_records[size_t(p.index)].values);
    return list;
}

// Sorts the whole list into view and set-aside records. The test runs on every record before
// anything moves, so a test that raises leaves the records as they were.
void DataSet::splitRecords(const RecordTest& accepts)
{
    if (!accepts && m_setAside.empty())
        return;
    const std::vector<ListPlace> order = listOrder();
    std::vector<bool> shows(order.size(), true);
    for (size_t i = 0; i < order.size(); ++i) {
        const ListPlace& p = order[i];
        if (accepts)
            shows[i] = accepts(
                p.setAside ? m_setAside[size_t(p.index)].record.values : m_records[size_t(p.index)].values);
    }
    std::vector<Record> view;
    std::vector<SetAside> aside;
    view.reserve(order.size());
    Bookmark next = 0; // the view record after the one at hand, walking from the end
    for (size_t i = order.size(); i-- > 0;) {
        const ListPlace& p = order[i];
        Record& r = p.setAside ? m_setAside[size_t(p.index)].record : m_records[size_t(p.index)];
        if (shows[i]) {
            next = r.id;
            view.push_back(std::move(r));
        } else {
            aside.push_back({next, std::move(r)});
        }
    }
    std::reverse(view.begin(), view.end());
    std::reverse(aside.begin(), aside.end());
    m_records = std::move(view);
    m_setAside = std::move(aside);
}

void DataSet::mergeSetAside()
{
    splitRecords({});
}

void DataSet::applyViewTest()
{
    if (!active())
        return;
    checkBrowseMode();
    showRecordsOf(viewTest());
}

void DataSet::showRecordsOf(const RecordTest& accepts)
{
    const Bookmark current = bookmark();
    splitRecords(accepts);
    const int idx = indexOfBookmark(current);
    m_cursor = idx >= 0 ? idx : (m_records.empty() ? -1 : 0);
    m_bof = idx < 0 || m_records.empty();
    m_eof = m_records.empty();
    resetRows();
    if (idx < 0)
        fire(afterScroll);
}

// A view record at nextIndex's place went: the records set aside before it now stand before
// the view record that took its place.
void DataSet::viewRecordGone(Bookmark gone, int nextIndex)
{
    if (m_setAside.empty())
        return;
    const Bookmark next = bookmarkAt(nextIndex);
    for (SetAside& s : m_setAside)
        if (s.before == gone)
            s.before = next;
}

// The last view record is new at the end of the list: records set aside at the end stand
// before it.
void DataSet::viewRecordAppended()
{
    if (m_setAside.empty())
        return;
    const Bookmark last = bookmarkAt(recordCount() - 1);
    for (SetAside& s : m_setAside)
        if (s.before == 0)
            s.before = last;
}

bool DataSet::isLinkedTo(const DataSource* source) const
{
    QList<const DataSet*> seen; // a master chain may run in a circle
    while (source) {
        const DataSet* ds = source->dataSet();
        if (!ds || seen.contains(ds))
            return false;
        if (ds == this)
            return true;
        seen.append(ds);
        source = ds->masterSource();
    }
    return false;
}
