// Cubic convolution with a = -1: the weights of the four taps -1, 0, 1 and
// 2 around a position a fraction t (0 <= t < 1) past tap 0. The bicubic
// point sampler and the bicubic resampling kernel build their fixed-point
// weight tables from them.
#pragma once

// W-1(t) = -t + 2t^2 - t^3, W0(t) = 1 - 2t^2 + t^3, W1(t) = t + t^2 - t^3,
// W2(t) = -t^2 + t^3 for tap = 0, 1, 2, 3, evaluated in doubles as
// c0 + c1 t + c2 t^2 + c3 t^3.
inline double CubicTapWeight(int tap, double t)
{
    static constexpr double kCoefficients[4][4] = {
        {0.0, -1.0, 2.0, -1.0},
        {1.0, 0.0, -2.0, 1.0},
        {0.0, 1.0, 1.0, -1.0},
        {0.0, 0.0, -1.0, 1.0},
    };
    const double* c = kCoefficients[tap];
    return c[0] + c[1] * t + c[2] * t * t + c[3] * t * t * t;
}
