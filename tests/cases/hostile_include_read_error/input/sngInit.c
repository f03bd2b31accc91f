/* the set-up file of an earlier run */
