// The outcome of an operation that can fail with a message for the user.
#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace keldo
{

// Either success or the message that says what failed; the caller shows the message.
class TResult
{
public:
    TResult() = default;
    static TResult Ok() { return TResult(); }
    static TResult Error(QString message)
    {
        TResult r;
        r.m_failed = true;
        r.m_error = std::move(message);
        return r;
    }

    bool Failed() const { return m_failed; }
    explicit operator bool() const { return !m_failed; }
    const QString &Error() const { return m_error; }

private:
    bool m_failed = false;
    QString m_error;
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
    const T &Value() const { return *m_value; }
    T &Value() { return *m_value; }
    const T *operator->() const { return &*m_value; }
    const QString &Error() const { return m_error; }
    TResult Status() const { return Failed() ? TResult::Error(m_error) : TResult::Ok(); }

private:
    TResultOf() = default;
    std::optional<T> m_value;
    QString m_error;
};

} // namespace keldo
