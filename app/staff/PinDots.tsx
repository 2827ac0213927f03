// One dot per digit of a PIN, filled for each digit entered; the digits themselves never show.
interface PinDotsProps {
  count: number;
  small?: boolean;
}

export function PinDots({ count, small = false }: PinDotsProps) {
  return (
    <div class={small ? 'pin-dots small' : 'pin-dots'} aria-label={`${count} of 4 digits entered`}>
      {[0, 1, 2, 3].map((index) => (
        <span key={index} class={index < count ? 'pin-dot filled' : 'pin-dot'} />
      ))}
    </div>
  );
}
