#pragma once
// The heights a height-for-width widget worked out for the last few widths it was asked.
// Layouts ask the same few widths again and again while a screen is built and shown, and
// laying a text out anew for every question shapes the whole text each time.
//
//   if (const std::optional<int> known = m_heights.find(width))
//       return *known;
//   const int height = ...;  // worked out at width
//   m_heights.remember(width, height);
//
// The owner forgets them (clear) when what they were worked out from changes.
#include <QList>
#include <optional>
#include <utility>

namespace brackenloft {

class HeightsByWidth {
public:
    std::optional<int> find(int width) const
    {
        for (const auto& [w, h] : m_heights)
            if (w == width)
                return h;
        return std::nullopt;
    }
    void remember(int width, int height)
    {
        if (m_heights.size() == kRemembered)
            m_heights.removeFirst();
        m_heights.append({width, height});
    }
    void clear() { m_heights.clear(); }

private:
    static constexpr qsizetype kRemembered = 8;
    QList<std::pair<int, int>> m_heights; // width, height
};

} // namespace brackenloft
