#include "plasma/centring.h"

int centre_offset(int inner, int outer)
{
    return inner < outer ? (outer - inner) / 2 : 0;
}

int centre_offset_aligned(int inner, int outer)
{
    return centre_offset(inner, outer) & ~3;
}
