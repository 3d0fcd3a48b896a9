#pragma once
// How the benchmarks print their goals.
#include <cstdio>

inline const char* goal(bool met) { return met ? "met" : "MISSED"; }

// The scan's goals over growing page sizes: a 10,000-element page to the list within 100 ms, and
// the time per element growing by no more than x1.5 from one size to the next.
class ScanSizeGoals {
public:
    static constexpr double kTenThousandMs = 100;
    static constexpr double kGrowthGoal = 1.5;

    // One size's time to the list; prints the 10,000-element goal when it is that size.
    void add(int elements, double ms)
    {
        if (elements == 10000)
            std::printf("%10d elements to the list under %.0f ms: %s\n", elements, kTenThousandMs, goal(ms < kTenThousandMs));
        const double perElement = ms / elements;
        if (m_perElementBefore > 0)
            m_linear = m_linear && perElement <= m_perElementBefore * kGrowthGoal;
        m_perElementBefore = perElement;
        ++m_sizes;
    }
    void printLinear() const
    {
        if (m_sizes > 1)
            std::printf("linear: the time per element grows by no more than x%.1f from one size to the next: %s\n",
                        kGrowthGoal, goal(m_linear));
    }

private:
    bool m_linear = true;
    double m_perElementBefore = 0;
    int m_sizes = 0;
};
