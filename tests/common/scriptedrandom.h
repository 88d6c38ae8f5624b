#pragma once

#include <QHash>
#include <QList>

namespace testing {

// A random source that answers from a queue per bound, so that a test decides each kind of
// draw (letters, sizes, colours, positions) on its own; an exhausted queue answers 0. Every
// call is counted by its bound.
class ScriptedRandom
{
public:
    void queue(int bound, const QList<int> &values) { m_queues[bound].append(values); }
    int operator()(int bound)
    {
        ++m_calls[bound];
        QList<int> &values = m_queues[bound];
        return values.isEmpty() ? 0 : values.takeFirst();
    }
    const QHash<int, int> &calls() const { return m_calls; }

private:
    QHash<int, QList<int>> m_queues;
    QHash<int, int> m_calls;
};

} // namespace testing
