# The README's experiments, in its order: each is NAME.change here.
set(experiments turn-first door-about-its-centre fixed-aspect wide-lens
  push-without-pop projection-selected integer-aspect)
