# tallyfox: type=502 total=12 code=10 comment=2 mixed=1 blank=1
cimport cython

cdef int add(int a, int b):
    """Adds two ints.
    # still the docstring
    """
    return a + b  # sum
cdef str s = 'it\'s # fine'
cdef str d = "say \"# hi\""
cdef str m = '''multi
# line'''
