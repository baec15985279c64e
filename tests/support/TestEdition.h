#pragma once

// The unit tests stand for either edition; a test picks one with ScopedEdition.
void setTestControlEdition(bool control) noexcept;

class ScopedEdition
{
public:
    explicit ScopedEdition(bool control);
    ~ScopedEdition();

private:
    bool m_Previous;
};
