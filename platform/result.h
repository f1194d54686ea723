// The outcome of an operation that can fail with a message for the user.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace keldo
{

// Either success or the messages that say what failed, in the order the caller shows them
// (one box each); most failures carry one message. A quiet failure carries none: nothing
// was done and there is nothing to tell (the user declined, or there was nothing to work on).
class TResult
{
public:
    TResult() = default;
    static TResult Ok() { return TResult(); }
    static TResult Error(QString message) { return Errors({ std::move(message) }); }
    static TResult Errors(QStringList messages)
    {
        Q_ASSERT(!messages.isEmpty());
        TResult r;
        r.m_failed = true;
        r.m_errors = std::move(messages);
        return r;
    }
    static TResult Quiet()
    {
        TResult r;
        r.m_failed = true;
        return r;
    }

    bool Failed() const { return m_failed; }
    explicit operator bool() const { return !m_failed; }
    // The first message; empty on success and on a quiet failure.
    QString Error() const { return m_errors.value(0); }
    const QStringList &Errors() const { return m_errors; }

private:
    bool m_failed = false;
    QStringList m_errors;
};

// A value, or the message that says why there is none.
template <typename T> class TResultOf
{
public:
    TResultOf(T value)
        : m_value(std::move(value))
    {
    }
    static TResultOf Error(QString message)
    {
        TResultOf r;
        r.m_error = std::move(message);
        return r;
    }

    bool Failed() const { return !m_value.has_value(); }
    explicit operator bool() const { return m_value.has_value(); }
    const T &Value() const
    {
        Q_ASSERT(m_value.has_value());
        return *m_value;
    }
    T &Value()
    {
        Q_ASSERT(m_value.has_value());
        return *m_value;
    }
    const T *operator->() const { return &Value(); }
    const QString &Error() const { return m_error; }
    TResult Status() const { return Failed() ? TResult::Error(m_error) : TResult::Ok(); }

private:
    TResultOf() = default;
    std::optional<T> m_value;
    QString m_error;
};

} // namespace keldo
